#!/usr/bin/env bash
# Installs what the game needs on Debian 12 (only what is missing), then
# configures and builds it. Usage: scripts/setup.sh [BUILD_DIR] [extra cmake args...]
#                             or scripts/setup.sh --packages-only [more packages...]
# HC_BUILD_TARGET=NAME builds only that target (and what it needs).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev nlohmann-json3-dev libfontconfig-dev
  fonts-noto-cjk fonts-noto-color-emoji
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl python3 ca-certificates
  xvfb xauth xdotool x11-apps x11-utils evilwm time
  desktop-file-utils appstream-util
)
# --packages-only [extra packages...]: install what is missing and stop there.
packages_only=0
if [ "${1:-}" = --packages-only ]; then
  packages_only=1
  shift
  packages+=("$@")
fi
scripts/install-packages.sh "${packages[@]}"

[ "$packages_only" = 1 ] && exit 0
build="${1:-build}"
shift || true
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" ${HC_BUILD_TARGET:+--target "$HC_BUILD_TARGET"}
