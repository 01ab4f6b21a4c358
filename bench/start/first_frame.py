#!/usr/bin/env python3
"""Start-up against its floor: the game and a bare SDL window, timed in turn
from the process's start to its first presented frame and to its exit.

Usage (in an X display; a virtual one will do):
  xvfb-run -a -s "-screen 0 1024x1280x24" python3 bench/start/first_frame.py \
      build/hungry-critter build/bench/hc_bare_window [--runs 15] [--frames 1] [-- GAME ARGS]

The game runs with HC_QUIT_AFTER_FRAMES=FRAMES (game steps; 1: the first
frame) and its frame log on its standard output. The log is written out when
the loop ends, right after the last step's present (a screen still waiting
for its pictures is not presented), and the bare window prints a line after
its present: the first byte read is the mark. Runs alternate, game then floor, so a
machine that speeds up or slows down moves both; the ratio is taken pair by
pair and its median printed.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(cmd, env):
    """Seconds from the start to the first byte on stdout, and to the exit."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first = proc.stdout.read(1)
    mark = time.monotonic()
    proc.stdout.read()
    code = proc.wait()
    end = time.monotonic()
    if code != 0 or not first:
        sys.exit("first_frame: %s ended with status %d%s" % (cmd[0], code, "" if first else " and printed nothing"))
    return mark - start, end - start


def row(name, values):
    ms = [v * 1000 for v in values]
    return "%-28s %8.1f %8.1f %8.1f" % (name, min(ms), statistics.median(ms), max(ms))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("game")
    ap.add_argument("bare")
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--warmup", type=int, default=2)
    ap.add_argument("--frames", type=int, default=1)
    ap.add_argument("--gap", type=float, default=0.3, help="seconds of rest before each run")
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    args = ap.parse_args(argv[:len(argv) - len(extra) - (1 if "--" in argv else 0)])
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        sys.exit("first_frame: no display; run it under xvfb-run (see docs/performance.md)")
    data = tempfile.mkdtemp(prefix="hc-start-")
    try:
        env = dict(os.environ, HC_QUIT_AFTER_FRAMES=str(args.frames))
        game = [os.path.abspath(args.game), "--data-dir", data, "--frame-log", "/dev/stdout"] + extra
        bare = [os.path.abspath(args.bare)]
        results = {"game": [], "bare": []}
        for i in range(args.warmup + args.runs):
            # A pause before each run: the display server is still tidying
            # up after the last window, and would slow the next one down.
            time.sleep(args.gap)
            g = timed(game, env)
            time.sleep(args.gap)
            b = timed(bare, os.environ)
            if i >= args.warmup:
                results["game"].append(g)
                results["bare"].append(b)
    finally:
        shutil.rmtree(data, ignore_errors=True)

    print("%d runs each, in turn; game: %d frame(s)" % (args.runs, args.frames))
    print("%-28s %8s %8s %8s" % ("ms", "min", "median", "max"))
    for k, what in ((0, "to the frame"), (1, "to the exit")):
        gs = [r[k] for r in results["game"]]
        bs = [r[k] for r in results["bare"]]
        print(row("game, " + what, gs))
        print(row("bare window, " + what, bs))
        ratios = [g / b for g, b in zip(gs, bs)]
        print("%-28s %8.2f %8.2f %8.2f" % ("ratio, " + what, min(ratios), statistics.median(ratios), max(ratios)))


if __name__ == "__main__":
    main()
