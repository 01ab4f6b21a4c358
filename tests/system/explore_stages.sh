#!/usr/bin/env bash
# Every stage searched by the game's explorer: no dead end, the search
# complete, and the shortest clear road of each replayed headless to the clear
# overlay. Stages 18 and 25 hold more states than a CI machine walks in its
# time (three strike counters with their plaques and lids; two digit cards of
# ten each): they are searched to the limit, and no dead end may show there.
# Usage: explore_stages.sh PATH-TO-hungry-critter
set -euo pipefail
here="$(dirname "$(realpath "$0")")"
python3 "$here/../../scripts/explore_stages.py" --limit 40000 --may-stop 18 --may-stop 25 "$1"
