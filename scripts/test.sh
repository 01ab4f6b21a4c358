#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the desktop build's, and
# the web build's in headless Chromium.
# HC_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --with-browser
if [ "${HC_SANITIZE:-0}" = 1 ]; then
  scripts/setup.sh build-asan -DHC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DHC_BUILD_TESTS=ON -DHC_BUILD_BENCH=ON
  cd build-asan
else
  # The play command may have left tests off in the same folder.
  scripts/setup.sh build -DHC_BUILD_TESTS=ON -DHC_BUILD_BENCH=ON
  cd build
fi
ctest --output-on-failure -j"$(nproc)" --timeout 600
