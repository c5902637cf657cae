#!/usr/bin/env python3
"""CPU of the game's window against a bare SDL program of the same size, under a virtual X
display with Mesa's software GL (or SDL's software renderer with --software).

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/window_cpu.py BUILD_DIR [--software] [--seconds N]

Each program runs for a warm-up (--warmup, 7 s: the game's start and the map page sliding into
place take about six), then its user+system CPU time is sampled over N seconds of wall time; the
figure is the share of one core (100 % = a core busy the whole time). Runs are interleaved (game
map, game level, bare; repeated) and the medians reported."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def measure(cmd, env, seconds, warmup):
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(warmup)
        if p.poll() is not None:
            raise RuntimeError(f"{cmd[0]} exited early with {p.returncode}")
        c0, t0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(p.pid), time.monotonic()
        return 100.0 * (c1 - c0) / (t1 - t0)
    finally:
        p.kill()
        p.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--software", action="store_true", help="SDL's software renderer instead of GL")
    ap.add_argument("--seconds", type=float, default=4)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--warmup", type=float, default=7, help="seconds before sampling starts")
    ap.add_argument("--game", help="the game binary (default BUILD/bin/quorvel)")
    args = ap.parse_args()
    game = args.game or os.path.join(args.build, "bin", "quorvel")
    bare = os.path.join(args.build, "bin", "quorvel-bare-sdl")
    if not os.environ.get("DISPLAY"):
        sys.exit("window_cpu: no DISPLAY (run it under xvfb-run)")

    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1")
    if args.software:
        env["SDL_RENDER_DRIVER"] = "software"
    work = tempfile.mkdtemp(prefix="quorvel-window-")
    try:
        data = os.path.join(work, "data")
        script = os.path.join(work, "accept.txt")
        with open(script, "w") as f:
            f.write("220 press ActionAcceptOneShotPP\n")
        # A player past the privacy prompt, so the map is idle.
        subprocess.run([game, "--headless", "--data-dir", data, "--frames", "240", "--script", script],
                       check=True, stdout=subprocess.DEVNULL)
        runs = {
            "map idle": [game, "--data-dir", data],
            "level in play": [game, "--data-dir", data, "--level", "3"],
            "bare SDL, 21 circles": [bare, "100000"],
        }
        results = {k: [] for k in runs}
        for _ in range(args.rounds):
            for name, cmd in runs.items():
                results[name].append(measure(cmd, env, args.seconds, args.warmup))
        ref = statistics.median(results["bare SDL, 21 circles"])
        renderer = "SDL software renderer" if args.software else "Mesa software GL"
        print(f"window CPU, {renderer} (% of one core, median of {args.rounds})")
        for name, vals in results.items():
            med = statistics.median(vals)
            print(f"  {name:24s} {med:6.1f} %   ratio to bare {med / ref if ref > 0 else float('nan'):5.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
