#!/usr/bin/env bash
# Sets up what building and playing need, builds the game (the program, its
# sounds and icons: all that `cmake --install` takes; no tests) and starts it
# in a window. Arguments go to the game.
# HC_JOBS=N caps the compile jobs; HC_BUILD_DIR=DIR builds there, not in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${HC_BUILD_DIR:-build}"
HC_PACKAGES=play HC_BUILD_TARGET=hungry-critter scripts/setup.sh "$build" -DHC_BUILD_TESTS=OFF -DHC_BUILD_BENCH=OFF
exec "$build/hungry-critter" "$@"
