#!/usr/bin/env python3
"""Plays a script of taps in the real game window (run it inside an X
display, e.g. under xvfb-run) and in a headless twin that says where each
tapped object lies. The desktop game runs with the given extra options (such
as --frame-log FILE). Ends with the desktop game's own progress file, so a
play that went astray shows in its clear_stage.

    play.py BINARY SCRIPT DATA_DIR [game options...]
"""
import json
import os
import subprocess
import sys
import time

STEP_SLEEP = 0.35  # real seconds after each tap: presses, sounds, a short easing


def expand(line):
    line = line.replace("%", "r509/st001mc/@")
    if line.startswith("sel "):
        return ["tap r509/item_mc" + line[4:]]
    if line in ("page2", "page1"):
        return ["tap r509/" + ("right_m" if line == "page2" else "left_m"), "wait 0.5"]
    return [line]


class Twin:
    def __init__(self, binary, data_dir):
        self.p = subprocess.Popen([binary, "--headless", "--seed", "1", "--data-dir", data_dir],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            sys.exit("play: the headless twin stopped at: " + command)
        return json.loads(line)

    def send(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def main():
    binary, script, data_dir, extra = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    os.makedirs(os.path.join(data_dir, "twin"), exist_ok=True)
    os.makedirs(os.path.join(data_dir, "game"), exist_ok=True)
    twin = Twin(binary, os.path.join(data_dir, "twin"))
    game = subprocess.Popen([binary, "--data-dir", os.path.join(data_dir, "game"), "--seed", "1", *extra])
    win = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                          "^Hungry Critter$"], check=True, capture_output=True, text=True).stdout.split()[0]
    twin.send("tick 3")
    for raw in open(script):
        raw = raw.strip()
        if not raw or raw.startswith("#"):
            continue
        for cmd in expand(raw):
            if cmd.startswith("wait "):
                seconds = float(cmd[5:])
                twin.send(cmd)
                time.sleep(seconds)
            elif cmd.startswith("tap "):
                b = twin.ask("bounds " + cmd[4:])
                x, y = round((b["x"] + b["w"] / 2) * 2), round((b["y"] + b["h"] / 2) * 2)
                xdo("mousemove", "--window", win, str(x), str(y))
                time.sleep(0.05)
                xdo("click", "--window", win, "1")
                hit = twin.ask(cmd)
                if hit.get("hit") is None:
                    sys.exit("play: %s hit nothing in the twin" % cmd)
                twin.send("wait %g" % STEP_SLEEP)
                time.sleep(STEP_SLEEP)
            else:
                sys.exit("play: cannot mirror " + cmd)
    game.terminate()
    status = game.wait(30)
    twin_state = twin.ask("state")
    twin.p.stdin.close()
    twin.p.wait(30)
    store = os.path.join(data_dir, "game", "r509save.txt")
    saved = open(store).read().strip() if os.path.exists(store) else ""
    print(json.dumps({"game_status": status, "twin_clear_stage": twin_state["clear_stage"],
                      "game_saved": saved}))
    return 0 if status == 0 and saved == "clear_stage=%d" % twin_state["clear_stage"] else 1


if __name__ == "__main__":
    sys.exit(main())
