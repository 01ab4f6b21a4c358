#!/usr/bin/env bash
# Sets everything up, builds, and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
exec build/hungry-critter "$@"
