#!/usr/bin/env bash
# The real game in a real X window (Xvfb): wait for the title, press the
# start button with the mouse, and see the stage-select screen in a
# screenshot of the window. The screenshot is compared with the game's own
# headless snapshots of both screens, so the check follows the art.
# Then stage 1 is entered and its first item picked up with clicks; F11 goes
# full screen and Esc comes back to the 640x960 window. SIGTERM closes the
# game the way the window's close button does, and the session it recorded
# (--record) is played back headless to the state the same taps reach.
# Usage: window_start.sh PATH-TO-hungry-critter
set -euo pipefail

bin="$(realpath "$1")"
here="$(dirname "$(realpath "$0")")"
for tool in xvfb-run xdotool xwd python3 evilwm; do
  command -v "$tool" >/dev/null || { echo "window_start: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

if [ "${2:-}" != "--inner" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # -a: a free display number; the screen is larger than the 640x960 window.
  timeout 180 xvfb-run -a -s "-screen 0 1024x1280x24 -nolisten tcp" bash "$0" "$bin" --inner "$work"
  exit $?
fi

work="$3"
mkdir -p "$work/data" "$work/ref"
fail() { echo "window_start: $*"; exit 1; }
# A small window manager, so that full screen means what it means on a desktop.
evilwm -fn fixed >"$work/wm.out" 2>&1 &
wm=$!

# Reference pictures and the start button's place, from headless play.
cat >"$work/ref.txt" <<SCRIPT
tick 3
bounds r509/start_cl
snapshot $work/ref/title.png
tap r509/start_cl
tick 2
snapshot $work/ref/select.png
bounds r509/n_1
tap r509/n_1
tick 2
snapshot $work/ref/stage.png
bounds r509/st001mc/@st001_01_124/cl_1
tap r509/st001mc/@st001_01_124/cl_1
tick 2
snapshot $work/ref/closeup.png
bounds r509/st001mc/@st001_01_124/cl_2_2
tap r509/st001mc/@st001_01_124/cl_2_2
tick 2
snapshot $work/ref/picked.png
state
SCRIPT
"$bin" --headless --data-dir "$work/ref" --seed 1 --script "$work/ref.txt" >"$work/ref.out" ||
  fail "headless reference run failed: $(cat "$work/ref.out")"

cat >"$work/pixels.py" <<'PY'
# pixels.py HERE WINDOW.xwd REF.png...: mean colour difference of the window to
# each reference (both 640x960), one number a line.
import json, sys

sys.path.insert(0, sys.argv.pop(1))  # the folder of screen_pixels.py
from screen_pixels import STEP, read_png, read_xwd, sampled

def read_png_cached(path):
    # Decoding in Python is slow; each reference is decoded once per run.
    cache = path + ".json"
    try:
        w, h, rows = json.load(open(cache))
        return w, h, [[tuple(p) for p in row] for row in rows]
    except (OSError, ValueError):
        w, h, rows = sampled(read_png(path))
        json.dump([w, h, rows], open(cache, "w"))
        return w, h, rows

if sys.argv[1] == "--decode":  # decodes the references ahead, once
    for ref in sys.argv[2:]:
        read_png_cached(ref)
    sys.exit(0)
rows = None  # --rows Y0 Y1: only those window rows (an item bar, say)
if sys.argv[1] == "--rows":
    rows = (int(sys.argv[2]) // STEP, int(sys.argv[3]) // STEP)
    del sys.argv[1:4]
w, h, win = sampled(read_xwd(sys.argv[1]))
for ref in sys.argv[2:]:
    rw, rh, img = read_png_cached(ref)
    if (w, h) != (rw, rh):
        sys.exit("window_start: window is %dx%d, snapshot %dx%d" % (w, h, rw, rh))
    total = n = 0
    look = win
    if rows:
        look, img = win[rows[0]:rows[1]], img[rows[0]:rows[1]]
    for wrow, irow in zip(look, img):
        for a, b in zip(wrow, irow):
            total += abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])
            n += 1
    print("%.1f" % (total / n))
PY

# Which reference the window looks like: one of $screens up to WANTED
# (those after it cannot show yet), or "neither". A screen only counts once
# the window is close to it and plainly closer to it than to any other, so
# a screen still on its way is not taken.
screens="title select stage closeup picked"
looks_like() {  # looks_like WANTED [--rows Y0 Y1]
  local wanted="$1"
  shift
  xwd -silent -id "$win" -out "$work/shot.xwd" 2>/dev/null || { echo neither; return; }
  python3 "$work/pixels.py" "$here" "$@" "$work/shot.xwd" "${refs[@]}" >"$work/diff.txt" || { echo neither; return; }
  echo "$screens: $(tr '\n' ' ' <"$work/diff.txt")" >>"$work/diffs.txt"
  python3 -c "
import sys
names, diffs = sys.argv[1].split(), [float(v) for v in open(sys.argv[2])]
upto = names.index(sys.argv[3]) + 1
names, diffs = names[:upto], diffs[:upto]
best = min(range(len(diffs)), key=diffs.__getitem__)
rest = [d for i, d in enumerate(diffs) if i != best]
print(names[best] if diffs[best] < 12 and all(diffs[best] < d / 2 for d in rest) else 'neither')
" "$screens" "$work/diff.txt" "$wanted"
}
wait_for() {  # wait_for SCREEN SECONDS [--rows Y0 Y1]
  local screen="$1" until=$((SECONDS + $2))
  shift 2
  while [ $SECONDS -lt $until ]; do
    [ "$(looks_like "$screen" "$@")" = "$screen" ] && return 0
    sleep 0.3
  done
  return 1
}

refs=()
for s in $screens; do refs+=("$work/ref/$s.png"); done
python3 "$work/pixels.py" "$here" --decode "${refs[@]}"

"$bin" --data-dir "$work/data" --seed 1 --record "$work/session.txt" >"$work/game.out" 2>&1 &
game=$!
trap 'kill "$game" "$wm" 2>/dev/null || true' EXIT

win="$(timeout 30 xdotool search --sync --onlyvisible --name '^Hungry Critter$' | head -n 1)" ||
  fail "no game window within 30 s: $(cat "$work/game.out")"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x960"

wait_for title 30 || fail "the title never showed; differences: $(tail -n 3 "$work/diffs.txt")"

# The centres of what the reference run asked the bounds of, display units
# to window pixels (2x, no bars), one "x y" a line in order.
python3 -c "
import json, sys
for line in open(sys.argv[1]):
    b = json.loads(line)
    if 'path' in b:
        print(round((b['x'] + b['w'] / 2) * 2), round((b['y'] + b['h'] / 2) * 2))
" "$work/ref.out" >"$work/centres.txt"
click() {  # click LINE-OF-centres.txt
  read -r cx cy < <(sed -n "${1}p" "$work/centres.txt")
  xdotool mousemove --window "$win" "$cx" "$cy"
  sleep 0.2
  xdotool click --window "$win" 1
}
click 1
read -r bx by < <(sed -n 1p "$work/centres.txt")
wait_for select 30 || fail "no stage select after the click at $bx,$by; differences: $(tail -n 3 "$work/diffs.txt")"

# Stage 1, its basket's close-up, the item in it: each click once the
# screen before it shows, however long the machine takes to make it.
click 2
wait_for stage 60 || fail "no stage 1 after click 2; differences: $(tail -n 3 "$work/diffs.txt")"
click 3
wait_for closeup 60 || fail "no close-up after click 3; differences: $(tail -n 3 "$work/diffs.txt")"
click 4
# The item in its slot is all that changes: the item bar is compared alone.
wait_for picked 60 --rows 832 960 || fail "the item never reached its slot; differences: $(tail -n 3 "$work/diffs.txt")"

size() { eval "$(xdotool getwindowgeometry --shell "$win")"; echo "${WIDTH}x${HEIGHT}"; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" F11
for _ in $(seq 50); do [ "$(size)" = 1024x1280 ] && break; sleep 0.1; done
[ "$(size)" = 1024x1280 ] || fail "F11 did not fill the 1024x1280 screen: $(size)"
xdotool key --window "$win" Escape
for _ in $(seq 50); do [ "$(size)" = 640x960 ] && break; sleep 0.1; done
[ "$(size)" = 640x960 ] || fail "Esc did not bring back the 640x960 window: $(size)"
xdotool key --window "$win" Escape
sleep 0.3
[ "$(size)" = 640x960 ] || fail "Esc in the window changed it: $(size)"

kill -TERM "$game"
status=0
wait "$game" || status=$?
trap 'kill "$wm" 2>/dev/null || true' EXIT
[ "$status" = 0 ] || fail "the game ended with status $status on SIGTERM: $(cat "$work/game.out")"
grep -q '^fullscreen=0$' "$work/data/window.txt" && grep -q '^width=640$' "$work/data/window.txt" ||
  fail "the window was not saved as left: $(cat "$work/data/window.txt" 2>/dev/null)"

# The recorded session, played back headless, reaches the reference's state.
grep -q '^tap ' "$work/session.txt" && grep -q '^tick ' "$work/session.txt" ||
  fail "the recording holds no taps or ticks: $(cat "$work/session.txt")"
grep -q -- '--seed 1 ' "$work/session.txt" || fail "the recording does not name its seed: $(head -n 3 "$work/session.txt")"
"$bin" --headless --seed 1 --script "$work/session.txt" >"$work/replay.out" 2>"$work/replay.err" ||
  fail "the recording did not play back: $(cat "$work/replay.err")"
want="$(tail -n 1 "$work/ref.out")"
got="$(tail -n 1 "$work/replay.out")"
[ "$got" = "$want" ] || fail "the played-back session ends in $got, the clicks' taps in $want; session: $(cat "$work/session.txt")"
case "$want" in *'"items":[0,'*) fail "the reference picked up nothing: $want" ;; esac
echo "window_start: title, start, stage 1 and its item by clicks; F11 and Esc; closed cleanly; the recording replays to the same state"
