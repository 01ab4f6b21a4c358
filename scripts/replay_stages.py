#!/usr/bin/env python3
"""Replays the thirty-stage evening of bench/window_play/stages.txt headless
and prints every answer, with the game clip's dump, the game state and
the platform events after each step; then the figures of a long seeded
random play over every stage. Two builds that play alike print the
same bytes, so a change meant to keep play as it is can be checked with

    scripts/replay_stages.py build/hungry-critter > before.txt
    ... change, rebuild ...
    scripts/replay_stages.py build/hungry-critter | cmp - before.txt

    replay_stages.py BINARY [--no-monkey]
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROAD = os.path.join(HERE, "..", "bench", "window_play", "stages.txt")
LOOK = ["dump r509", "state", "events"]


# As the window play's headless twin sees it: each tap then a short wait.
def expand(line):
    line = line.replace("%", "r509/st001mc/@")
    if line.startswith("sel "):
        line = "tap r509/item_mc" + line[4:]
    elif line in ("page2", "page1"):
        return ["tap r509/" + ("right_m" if line == "page2" else "left_m"), "wait 0.35", "wait 0.5"]
    return [line, "wait 0.35"] if line.startswith("tap ") else [line]


def main():
    binary = sys.argv[1]
    script = ["tick 3"]
    for raw in open(ROAD):
        raw = raw.strip()
        if not raw or raw.startswith("#"):
            continue
        for cmd in expand(raw):
            script.append(cmd)
            script.extend(LOOK)
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([binary, "--headless", "--seed", "1", "--data-dir", data],
                             input="\n".join(script) + "\n", capture_output=True, text=True)
    sys.stdout.write(out.stdout)
    if out.returncode != 0:
        sys.exit("replay: the evening stopped: " + out.stderr)
    if "--no-monkey" in sys.argv:
        return
    out = subprocess.run([binary, "--headless", "--seed", "1", "--monkey", "200000"],
                         input="", capture_output=True, text=True)
    figures = json.loads(out.stdout)
    figures["monkey"].pop("seconds", None)  # the machine's time, not the play
    print(json.dumps(figures, sort_keys=True))


if __name__ == "__main__":
    main()
