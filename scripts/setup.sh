#!/usr/bin/env bash
# Installs what the game needs on Debian 12 (only what is missing), then
# configures and builds it. Usage: scripts/setup.sh [BUILD_DIR] [extra cmake args...]
#                             or scripts/setup.sh --packages-only [more packages...]
# HC_BUILD_TARGET=NAME builds only that target (and what it needs).
# HC_PACKAGES=play installs only what building and playing need (no test
# or development tools).
# HC_JOBS=N runs N compile jobs; by default one a core, as far as free
# memory goes (a compile takes up to some 700 MB).
set -euo pipefail
cd "$(dirname "$0")/.."

# The game loads SDL_mixer and libcurl when it first needs them, by their
# library names (libSDL2_mixer-2.0.so.0, libcurl.so.4): the -dev packages
# below bring those in (libsdl2-mixer-2.0-0, libcurl4) along with the headers.
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev nlohmann-json3-dev libfontconfig-dev
  fonts-noto-cjk fonts-noto-color-emoji ca-certificates
)
if [ "${HC_PACKAGES:-all}" != play ]; then
  packages+=(
    git libgtest-dev libgmock-dev libbenchmark-dev
    openssl python3
    xvfb xauth xdotool x11-apps x11-utils evilwm time
    desktop-file-utils appstream-util groff-base
  )
fi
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

jobs="${HC_JOBS:-}"
if [ -z "$jobs" ]; then
  jobs="$(nproc)"
  free_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)"
  if [ -n "$free_kb" ]; then
    by_memory=$((free_kb / (700 * 1024)))
    [ "$by_memory" -ge 1 ] || by_memory=1
    [ "$by_memory" -ge "$jobs" ] || jobs="$by_memory"
  fi
fi
case "$jobs" in '' | *[!0-9]* | 0) echo "setup: HC_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;; esac

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$jobs" ${HC_BUILD_TARGET:+--target "$HC_BUILD_TARGET"}
