#!/usr/bin/env bash
# Sets everything up, builds the game (the program and its sounds, not the
# tests) and starts it in a window. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
HC_BUILD_TARGET=hungry-critter scripts/setup.sh build
exec build/hungry-critter "$@"
