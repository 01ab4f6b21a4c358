#!/usr/bin/env bash
# The game as a player installs it: `cmake --install` into a scratch prefix,
# the prefix moved elsewhere, and stage 1 cleared headless from the moved
# copy. The desktop entry and the AppStream metainfo pass their validators;
# the icon is there in every size. Without its data folder the moved copy
# stops and names where it looked (nothing falls back to the build tree).
# Usage: install_relocate.sh PATH-TO-hungry-critter (in its build folder)
set -euo pipefail

bin="$(realpath "$1")"
build="$(dirname "$bin")"
for tool in desktop-file-validate appstream-util python3; do
  command -v "$tool" >/dev/null || { echo "install_relocate: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install_relocate: $*"; exit 1; }

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || fail "install failed: $(cat "$work/install.log")"
mv "$work/first" "$work/moved"
p="$work/moved"
id=com.example.HungryCritter

[ -x "$p/bin/hungry-critter" ] || fail "no bin/hungry-critter"
for f in items.json settings.json timelines/shell.json pictures/shell/title_bg.svg icon/hungry-critter.svg \
         sounds/Bgm01.wav sounds/SeClick.wav sounds/ItemGet.wav; do
  [ -s "$p/share/hungry-critter/$f" ] || fail "share/hungry-critter/$f is missing"
done
desktop-file-validate "$p/share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstream-util validate-relax --nonet "$p/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not validate"
grep -q "^Icon=$id\$" "$p/share/applications/$id.desktop" || fail "the desktop entry names another icon"
[ -s "$p/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  png="$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  # Width and height from the PNG header.
  read -r w h < <(python3 -c "import struct,sys; print(*struct.unpack('>II', open(sys.argv[1],'rb').read()[16:24]))" "$png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

"$p/bin/hungry-critter" --version | grep -Eq '^hungry-critter [0-9]+\.[0-9]+' || fail "--version: $("$p/bin/hungry-critter" --version)"

# Stage 1 cleared from the moved copy, with its own data and sounds.
state="$(cd / && "$p/bin/hungry-critter" --headless --seed 1 --data-dir "$work/data" <<'SCRIPT'
tick 3
tap r509/start_cl
tap r509/n_1
tap r509/st001mc/@st001_01_124/cl_1
tap r509/st001mc/@st001_01_124/cl_2_2
tap r509/item_mc0
tap r509/st001mc/@st001_03_125/cl_1
wait 4.2
tick 5
state
SCRIPT
)" || fail "the moved copy did not play: $state"
echo "$state" | tail -n 1 | grep -q '"clear_stage":1' || fail "stage 1 was not cleared: $state"
grep -q '^clear_stage=1$' "$work/data/r509save.txt" || fail "the clear was not stored"

# Without its data the copy names where it looked, and does not start.
mv "$p/share/hungry-critter" "$p/share/elsewhere"
status=0
err="$("$p/bin/hungry-critter" --headless </dev/null 2>&1)" || status=$?
[ "$status" = 1 ] || fail "started without its data (status $status): $err"
case "$err" in *"$p/share/hungry-critter"*"--assets"*) ;; *) fail "the message does not say where it looked: $err" ;; esac
# ...and --assets points it at a data folder anywhere.
"$p/bin/hungry-critter" --headless --assets "$p/share/elsewhere" <<<'tick 3' 2>/dev/null || fail "--assets DIR was not taken"
echo "install_relocate: installed, moved, stage 1 cleared from the moved copy; entry, metainfo and icons valid"
