#!/usr/bin/env python3
"""`make bench`: every performance figure of the game beside a reference measured in the same
run, with the ratio and the goal.

    bench/run.py BUILD_DIR [--quick]

  headless frame   the whole engine frame (no drawing) of a level with 21 balls, moving and at
                   rest, and of the idle level map, against a bare Box2D world of the same
                   bodies (Google Benchmark, interleaved blocks; build/bin/quorvel-bench)
  start-up, RSS    `quorvel --headless --frames 1` (cache dir filled) against the bare field
                   program, wall time from exec to exit and peak resident memory (medians of 7
                   interleaved runs)
  first frame      under xvfb-run with Mesa's software GL: exec to the window's first present,
                   against the bare SDL program (medians of 7 interleaved runs; bench/first_frame.py)
  window CPU       under xvfb-run with Mesa's software GL and with SDL's software renderer: the
                   idle map and a level in play against a bare SDL program drawing 21 circles
                   in a window of the same size (bench/window_cpu.py); skipped without xvfb-run
  autoplay         `--autoplay 1000` headless with a fixed seed and clock, wall and CPU time
                   (--quick: 100 levels)
  clip frame       a 60 fps game frame while the house ad's clip plays full-screen (every
                   component, the video's pictures uploaded and drawn, offscreen on SDL's
                   software renderer) against the same frame without the clip, with the 16.7 ms
                   budget as the goal (build/bin/quorvel-bench, BM_FrameWithClip*)
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_timed(cmd):
    """Wall seconds, peak resident MiB and CPU seconds of one run. GNU time measures the memory:
    a child forked from this Python would report Python's own pages as its peak."""
    with tempfile.NamedTemporaryFile("r") as f:
        t0 = time.monotonic()
        subprocess.run(["/usr/bin/time", "-o", f.name, "-f", "%M %U %S"] + cmd, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.monotonic() - t0
        rss_kb, user, system = f.read().split()[-3:]
    return wall, int(rss_kb) / 1024.0, float(user) + float(system)


def row(what, value, unit, ref, ratio, goal):
    print(f"  {what:34s} {value:10.2f} {unit:4s} {ref:>16s} {ratio:>8s}   goal {goal}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    quick = "--quick" in sys.argv
    bin_ = os.path.join(build, "bin")
    game = os.path.join(bin_, "quorvel")
    here = os.path.dirname(os.path.abspath(__file__))

    print("headless frame (us a frame, bare Box2D in the same run)")
    out = subprocess.run([os.path.join(bin_, "quorvel-bench"), "--benchmark_filter=LevelVsBox2D|MapVsBox2D",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    results = {b["name"]: b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"}
    for name, what, goal in [("BM_LevelVsBox2D/0_median", "level, 21 balls moving", "<= 1.15x"),
                             ("BM_LevelVsBox2D/1_median", "level, field at rest", "<= 3x"),
                             ("BM_MapVsBox2D_median", "idle map vs field at rest", "<= 3x")]:
        b = results[name]
        row(what, b["game_us"], "us", f"bare {b['box2d_us']:.2f} us", f"{b['ratio']:.2f}x", goal)

    print("a frame while a clip plays (ms a frame; the same frame without the clip in the same run)")
    out = subprocess.run([os.path.join(bin_, "quorvel-bench"), "--benchmark_filter=FrameWithClip",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    results = {b["name"]: b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"}
    for key, what in [("BM_FrameWithClipKept/clip:{}/iterations:240_median", "window's way (kept), 540x960"),
                      ("BM_FrameWithClip/clip:{}/width:540_median", "drawn in full, 540x960"),
                      ("BM_FrameWithClip/clip:{}/width:1080_median", "drawn in full, 1080x1920")]:
        with_clip, without = results.get(key.format(1)), results.get(key.format(0))
        if not with_clip or not without:
            print(f"  {what}: not measured (no clip: the build records them into build/clips)")
            continue
        c, n = with_clip["real_time"], without["real_time"]
        row(what + ", clip", c, "ms", f"no clip {n:.2f} ms", f"{c / n:.2f}x", "<= 16.7 ms")
        row("  clip pictures a second", with_clip.get("pictures_per_s", 0), "/s", "", "-", "30 (all of them)")

    print("start-up and memory (medians of 7, bare Box2D field program in the same run)")
    work = tempfile.mkdtemp(prefix="quorvel-bench-")
    try:
        data = os.path.join(work, "data")
        startup = [game, "--headless", "--frames", "1", "--data-dir", data]
        run_timed(startup)  # fills the cache dir, as any earlier start has
        bare = [os.path.join(bin_, "quorvel-bare-field"), "1"]
        g, b = [], []
        for _ in range(7):
            g.append(run_timed(startup))
            b.append(run_timed(bare))
        gw, gr = statistics.median(x[0] for x in g) * 1000, statistics.median(x[1] for x in g)
        bw, br = statistics.median(x[0] for x in b) * 1000, statistics.median(x[1] for x in b)
        row("--headless --frames 1, wall", gw, "ms", f"bare {bw:.1f} ms", f"{gw / bw:.1f}x", "<= 50 ms")
        row("headless max RSS", gr, "MiB", f"bare {br:.1f} MiB", f"{gr / br:.1f}x", "<= 40 MiB")
        # The first start on a machine makes the sound bank (and writes it to the cache dir).
        first = []
        for k in range(3):
            fresh = os.path.join(work, f"first-{k}")
            first.append(run_timed([game, "--headless", "--frames", "1", "--data-dir", fresh]))
            shutil.rmtree(fresh, ignore_errors=True)
            shutil.rmtree(fresh + "-cache", ignore_errors=True)
        fw, fr = statistics.median(x[0] for x in first) * 1000, statistics.median(x[1] for x in first)
        row("first start (bank made), wall", fw, "ms", f"bare {bw:.1f} ms", f"{fw / bw:.1f}x", "-")
        row("first start, max RSS", fr, "MiB", f"bare {br:.1f} MiB", f"{fr / br:.1f}x", "-")

        if shutil.which("xvfb-run"):
            sys.stdout.flush()
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable,
                            os.path.join(here, "first_frame.py"), build], check=True)
            for extra in ([], ["--software"]):
                subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable,
                                os.path.join(here, "window_cpu.py"), build, "--rounds", "3"] + extra, check=True)
            print("  goals: map idle <= 15 % and a level <= 25 % (GL); under 100 % = 60 fps reachable (software)")
        else:
            print("window first frame and CPU: skipped (no xvfb-run)")

        levels = 100 if quick else 1000
        print(f"autoplay {levels} levels")
        sys.stdout.flush()
        # The same data dir as above: the cache dir is already filled, a fresh player starts.
        shutil.rmtree(data)
        # A fixed clock as well as a fixed seed: the day decides the prize wheel, the missions and
        # which ads play, so without it the run (and its CPU) changes from day to day.
        wall, rss, cpu = run_timed([game, "--headless", "--seed", "1", "--now", "2027-01-05T10:00:00", "--data-dir",
                                    data, "--autoplay", str(levels)])
        row(f"--autoplay {levels}, wall", wall, "s", f"CPU {cpu:.1f} s", "-", "<= 10 s for 1000")
        row(f"--autoplay {levels}, max RSS", rss, "MiB", "", "-", "flat, <= 40 MiB")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
