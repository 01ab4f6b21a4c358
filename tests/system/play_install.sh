#!/usr/bin/env bash
# The README's road for a player: the play command builds the game (here in
# a scratch build folder, run with --version so that no window opens), then
# the README's install command puts it into a scratch prefix. The install
# must succeed whole: the stripped program, its data, the desktop entry, the
# metainfo, the icons and the manual page.
# Usage: play_install.sh PATH-TO-hungry-critter (only its source tree is used)
set -euo pipefail

src="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "play_install: $*"; exit 1; }

# The commands the README gives, so that the test and the README agree.
grep -q '^    scripts/play.sh \[--texts en\]$' "$src/README.md" || fail "the README's play command changed"
grep -q '^    cmake --install build --strip --prefix ~/.local ' "$src/README.md" || fail "the README's install command changed"

HC_BUILD_DIR="$work/build" "$src/scripts/play.sh" --version >"$work/play.log" 2>&1 ||
  fail "the play command failed: $(tail -n 20 "$work/play.log")"
tail -n 1 "$work/play.log" | grep -Eq '^hungry-critter [0-9]+\.[0-9]+' || fail "the play build did not start: $(tail -n 3 "$work/play.log")"
grep -q '^HC_BUILD_TESTS:BOOL=OFF$' "$work/build/CMakeCache.txt" || fail "the play build configured the tests"

p="$work/prefix"
cmake --install "$work/build" --strip --prefix "$p" >"$work/install.log" 2>&1 ||
  fail "the install after the play build failed: $(tail -n 5 "$work/install.log")"
id=com.example.HungryCritter
for f in bin/hungry-critter share/hungry-critter/items.json share/hungry-critter/sounds/Bgm01.wav \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/16x16/apps/$id.png \
         share/icons/hicolor/512x512/apps/$id.png share/man/man6/hungry-critter.6; do
  [ -s "$p/$f" ] || fail "$f was not installed"
done
size=$(stat -c %s "$p/bin/hungry-critter")
[ "$size" -lt $((10 * 1024 * 1024)) ] || fail "the installed program is $size bytes: not stripped"
"$p/bin/hungry-critter" --version | grep -q '^hungry-critter ' || fail "the installed program does not run"
# The manual page reads without a warning and names every option --help does.
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$p/share/man/man6/hungry-critter.6" 2>&1 >"$work/man.txt")"
[ -z "$warnings" ] || fail "the manual page has faults: $warnings"
for opt in $("$p/bin/hungry-critter" --help | grep -oE '^  --[a-z-]+'); do
  grep -q -- "$opt" "$work/man.txt" || fail "the manual page does not name $opt"
done
echo "play_install: the play build installs whole: stripped program ($size bytes), data, entry, metainfo, icons, manual"
