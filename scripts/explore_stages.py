#!/usr/bin/env python3
"""Searches stages with the game's own explorer and replays each shortest clear road.

usage: scripts/explore_stages.py [--jobs N] [--limit STATES] [--may-stop STAGE ...] BINARY [STAGE ...]

For each stage (all 30 unless named), runs `BINARY --headless --explore N`,
then plays the shortest clear road it printed as a headless script from a
fresh start and checks that it ends on the clear overlay. Prints one row per
stage: states, clear states, failure states, the road's length in commands
and the search's seconds. Exits 1 when any stage has a dead end, a search
that stopped at its limit, no clear road, or a road that does not replay to
the clear overlay. A stage named with --may-stop may stop at the limit: it
must still show no dead end among the states it has seen, and a clear road,
when it found one, must replay.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import time


def explore(binary, stage, limit, may_stop):
    cmd = [binary, "--headless", "--explore", str(stage)]
    if limit:
        cmd += ["--limit", str(limit)]
    started = time.monotonic()
    run = subprocess.run(cmd, capture_output=True, text=True)
    wall = time.monotonic() - started
    faults = []
    try:
        rep = json.loads(run.stdout.splitlines()[-1])["explore"]
    except (IndexError, ValueError, KeyError):
        return stage, None, wall, [f"no report (exit {run.returncode}): {run.stderr.strip()}"]
    if run.returncode == 4 or rep["dead_end_states"]:
        faults.append(f"{rep['dead_end_states']} dead-end state(s), first road: {rep['dead_ends'][:1]}")
    elif run.returncode != 0:
        faults.append(f"exit {run.returncode}: {run.stderr.strip()}")
    stopped = not rep["complete"]
    if stopped and stage not in may_stop:
        faults.append("the search stopped at its limit")
    road = rep["clear_road"]
    if road is None and not stopped:
        faults.append("no clear road")
    if road is not None:
        script = "\n".join(road + ["state"]) + "\n"
        play = subprocess.run([binary, "--headless", "--seed", str(rep["seed"]), "--stage", str(stage)],
                              input=script, capture_output=True, text=True)
        try:
            overlay = json.loads(play.stdout.splitlines()[-1])["overlay"]
        except (IndexError, ValueError, KeyError):
            overlay = None
        if play.returncode != 0 or not overlay or overlay.get("class") != "GameClear":
            faults.append(f"the clear road replays to {overlay} (exit {play.returncode}): {play.stderr.strip()}")
    return stage, rep, wall, faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("stages", nargs="*", type=int)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--limit", type=int)
    ap.add_argument("--may-stop", type=int, action="append", default=[])
    args = ap.parse_intermixed_args()
    stages = args.stages or list(range(1, 31))
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = sorted(pool.map(lambda n: explore(args.binary, n, args.limit, args.may_stop), stages))
    print(f"{'stage':>5} {'states':>7} {'clear':>6} {'failure':>7} {'road':>5} {'seconds':>8}")
    bad = 0
    for stage, rep, wall, faults in results:
        if rep:
            road = len(rep["clear_road"]) if rep["clear_road"] else "-"
            print(f"{stage:>5} {rep['states']:>7} {rep['clear_states']:>6} {rep['failure_states']:>7} {road:>5} "
                  f"{rep['seconds']:>8.2f}" + ("" if rep["complete"] else "  stopped at the limit"))
        for f in faults:
            print(f"stage {stage}: {f}")
            bad += 1
    print(f"{len(stages)} stage(s) in {time.monotonic() - started:.1f} s with {args.jobs} job(s): "
          + ("no dead end, every clear road replays" if not bad else f"{bad} fault(s)"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
