#!/usr/bin/env bash
# The window on a 1366x768 screen with a 28-pixel panel along its top (a
# common laptop): the game asks for 640x960, more than the screen holds, so
# the window is fitted to the area the panel leaves, and the whole game, the
# item bar at its bottom included, is there to see on the screen: a grab of
# the screen matches the game's own headless snapshot of the same stage.
# Usage: small_screen.sh PATH-TO-hungry-critter
set -euo pipefail

bin="$(realpath "$1")"
here="$(dirname "$(realpath "$0")")"
for tool in xvfb-run xdotool xwd xprop xwininfo python3 evilwm; do
  command -v "$tool" >/dev/null || { echo "small_screen: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

if [ "${2:-}" != "--inner" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  timeout 120 xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" bash "$0" "$bin" --inner "$work"
  exit $?
fi

work="$3"
mkdir -p "$work/data"
fail() { echo "small_screen: $*"; exit 1; }
evilwm -fn fixed >"$work/wm.out" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
sleep 0.5
# The panel: the work area a desktop's panel leaves.
panel=28
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, $panel, 1366, $((768 - panel))"

printf 'tick 3\nsnapshot %s\n' "$work/ref.png" |
  "$bin" --headless --stage 1 --seed 1 --data-dir "$work/ref" >"$work/ref.out" 2>&1 ||
  fail "headless reference run failed: $(cat "$work/ref.out")"

"$bin" --stage 1 --seed 1 --data-dir "$work/data" >"$work/game.out" 2>&1 &
game=$!
trap 'kill "$game" "$wm" 2>/dev/null || true' EXIT
win="$(timeout 30 xdotool search --sync --onlyvisible --name '^Hungry Critter$' | head -n 1)" ||
  fail "no game window within 30 s: $(cat "$work/game.out")"

# The window settles once the window manager has told its frame's size.
diff=999 band=999
for _ in $(seq 40); do
  sleep 0.25
  info="$(xwininfo -id "$win")"
  x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  w="$(sed -n 's/^ *Width: *//p' <<<"$info")"
  h="$(sed -n 's/^ *Height: *//p' <<<"$info")"
  xwd -root -silent -out "$work/screen.xwd" || continue
  diff="$(python3 "$here/screen_pixels.py" "$work/screen.xwd" "$work/ref.png" "$x" "$y" "$w" "$h")"
  band="$(python3 "$here/screen_pixels.py" "$work/screen.xwd" "$work/ref.png" "$x" "$y" "$w" "$h" 416 480)"
  python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 20 and float(sys.argv[2]) < 20 else 1)" "$diff" "$band" && break
done
echo "small_screen: window ${w}x${h} at $x,$y; differences to the snapshot: whole $diff, item bar $band"
[ "$y" -ge "$panel" ] || fail "the window's top ($y) lies under the panel ($panel pixels)"
[ $((y + h)) -le 768 ] && [ "$x" -ge 0 ] && [ $((x + w)) -le 1366 ] ||
  fail "the window ${w}x${h} at $x,$y runs off the 1366x768 screen"
[ "$h" -le $((768 - panel)) ] && [ "$h" -ge 600 ] || fail "the window is ${w}x${h}, not fitted to the $((768 - panel)) pixels left"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 20 else 1)" "$diff" ||
  fail "the screen does not show the game as the snapshot does (difference $diff)"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 20 else 1)" "$band" ||
  fail "the item bar is not on the screen as the snapshot shows it (difference $band)"
kill -TERM "$game"
wait "$game" || fail "the game did not close cleanly: $(cat "$work/game.out")"
echo "small_screen: the whole game, the item bar included, shows on the 1366x768 screen below its panel"
