#!/usr/bin/env python3
"""The window's first frame: wall time from exec to the first picture presented, for the game
(the level map of a player past the privacy prompt, cache dir filled) and for the bare SDL
program, under a virtual X display with Mesa's software GL. A preload library
(libquorvel-first-present.so) notes the moment of the first SDL_RenderPresent and ends the run.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/first_frame.py BUILD_DIR [--runs N]

Runs are interleaved (game, bare; repeated) and the medians printed."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def first_present(cmd, env, mark):
    """Seconds from exec to the first present of one run."""
    if os.path.exists(mark):
        os.unlink(mark)
    t0 = time.monotonic_ns()
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    with open(mark) as f:
        return (int(f.read()) - t0) / 1e9


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--game", help="the game binary (default BUILD/bin/quorvel)")
    args = ap.parse_args()
    bin_ = os.path.join(args.build, "bin")
    game, bare = args.game or os.path.join(bin_, "quorvel"), os.path.join(bin_, "quorvel-bare-sdl")
    shim = os.path.join(args.build, "lib", "libquorvel-first-present.so")
    if not os.environ.get("DISPLAY"):
        sys.exit("first_frame: no DISPLAY (run it under xvfb-run)")
    work = tempfile.mkdtemp(prefix="quorvel-first-frame-")
    try:
        data, mark = os.path.join(work, "data"), os.path.join(work, "present")
        script = os.path.join(work, "accept.txt")
        with open(script, "w") as f:
            f.write("220 press ActionAcceptOneShotPP\n")
        # A player past the privacy prompt, with the cache dir filled as by any earlier start.
        subprocess.run([game, "--headless", "--data-dir", data, "--frames", "240", "--script", script],
                       check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1", LD_PRELOAD=shim,
                   QV_FIRST_PRESENT_FILE=mark)
        g, b = [], []
        first_present([game, "--data-dir", data], env, mark)  # the page cache warmed, as for a player
        for _ in range(args.runs):
            g.append(first_present([game, "--data-dir", data], env, mark))
            b.append(first_present([bare, "1000"], env, mark))
        gm, bm = statistics.median(g) * 1000, statistics.median(b) * 1000
        print(f"  {'window first frame, Mesa GL':34s} {gm:10.2f} ms   {'bare SDL ' + format(bm, '.1f') + ' ms':>16s} "
              f"{gm / bm:7.1f}x   goal <= 150 ms")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
