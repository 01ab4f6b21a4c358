#!/usr/bin/env bash
# Every stage searched by the game's explorer: no dead end, the search
# complete, and the shortest clear road of each replayed headless to the clear
# overlay.
# Usage: explore_stages.sh PATH-TO-hungry-critter
set -euo pipefail
here="$(dirname "$(realpath "$0")")"
python3 "$here/../../scripts/explore_stages.py" --jobs 2 "$1"
