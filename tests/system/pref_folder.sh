#!/usr/bin/env bash
# The window's game keeps the player's files (the remembered window, the
# progress) in the XDG data folder: $XDG_DATA_HOME when it is an absolute
# path, else ~/.local/share, an empty or relative value counting as unset.
# Played on SDL's dummy video and audio drivers for a few frames, from a
# scratch HOME.
# Usage: pref_folder.sh PATH-TO-hungry-critter
set -euo pipefail

bin="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "pref_folder: $*"; exit 1; }
sub=HungryCritter/hungry-critter
# Made at the root only if the game got it wrong (and cleaned up then).
root_had=0
[ -e "/$sub" ] && root_had=1

# case: what XDG_DATA_HOME is ("-" for unset); where window.txt must land.
check() {
  local label="$1" value="$2" want="$3"
  rm -rf "$work/home" "$work/xdg"
  mkdir -p "$work/home"
  local env=(env -u XDG_DATA_HOME HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HC_QUIT_AFTER_FRAMES=3)
  [ "$value" = - ] || env+=(XDG_DATA_HOME="$value")
  (cd "$work" && "${env[@]}" "$bin" >"$work/out" 2>&1) || fail "$label: the game did not run: $(cat "$work/out")"
  if [ "$root_had" = 0 ] && [ -e "/$sub" ]; then
    rm -rf "/HungryCritter"
    fail "$label: the game wrote /$sub at the root of the file system"
  fi
  [ -s "$want/$sub/window.txt" ] || fail "$label: no $want/$sub/window.txt; files: $(cd "$work" && find . -name window.txt)"
}
check "empty" "" "$work/home/.local/share"
check "relative" "data" "$work/home/.local/share"
check "unset" - "$work/home/.local/share"
check "absolute" "$work/xdg" "$work/xdg"
echo "pref_folder: an empty or relative XDG_DATA_HOME counts as unset; an absolute one is used"
