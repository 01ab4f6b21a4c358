#!/usr/bin/env bash
# The game in a browser. Installs what the web build needs on Debian 12 (only
# what is missing), then builds the site into build-web/site/, a folder any
# static web server can serve, with a precompressed copy (NAME.gz, and NAME.br
# where brotli is installed) beside each file that shrinks. The desktop game,
# built in build/ on the way, takes the install sheet's screenshots.
#   scripts/web.sh                 build the site
#   scripts/web.sh serve [PORT]    build it, then serve it on http://localhost:PORT/ (default 8080)
#   scripts/web.sh --with-browser  build it, and install the headless browser its test plays in
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make python3 emscripten nlohmann-json3-dev gzip brotli)
if [ "${1:-}" = --with-browser ]; then
  packages+=(chromium chromium-driver python3-selenium fonts-noto-cjk fonts-noto-color-emoji)
  shift
fi
scripts/install-packages.sh "${packages[@]}"

# Debian keeps the compiler's JavaScript modules (acorn) here; a Node.js
# installed from elsewhere does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

build=build-web
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi

# The install sheet's screenshots are the game's own headless snapshots at a
# phone's 640 x 960, taken by the desktop build (brought up to date here).
HC_BUILD_TARGET=hungry-critter scripts/setup.sh build
# The site reads a stage's timelines only when the stage is first played, so
# every stage's tables are checked against them here, by the desktop game's
# boot: a broken stage stops the build with its message.
if ! said=$(build/hungry-critter --headless --seed 1 </dev/null 2>&1 >/dev/null); then
  echo "$said" >&2
  exit 1
fi
shots="$build/screenshots"
rm -rf "$shots" && mkdir -p "$shots/data"
echo clear_stage=7 > "$shots/data/r509save.txt"
(cd "$shots" && "$OLDPWD/build/hungry-critter" --headless --seed 1 --data-dir data \
  --script "$OLDPWD/platform/web/screenshots.txt" >/dev/null)
rm -rf "$shots/data"

cmake --build "$build" -j"$(nproc)"

# The copies a static host sends to browsers that accept them (scripts/serve.py
# shows how); one that would not be smaller is not kept. Pictures are
# compressed already. The build empties the folder whenever a file changes.
compress() {  # FILE SUFFIX COMMAND...
  local f="$1" out="$1$2"
  shift 2
  [ "$out" -nt "$f" ] && return
  "$@" <"$f" >"$out"
  [ "$(stat -c %s "$out")" -lt "$(stat -c %s "$f")" ] || rm -f "$out"
}
find "$build/site" -type f ! -name '*.gz' ! -name '*.br' ! -name '*.png' -print0 |
  while IFS= read -r -d '' f; do
    compress "$f" .gz gzip -9 -n
    if command -v brotli >/dev/null; then compress "$f" .br brotli -q 11; fi
  done
echo "The site is in $build/site/"

if [ "${1:-}" = serve ]; then
  port="${2:-8080}"
  # Service workers (offline play) need a secure origin: localhost is one.
  exec python3 scripts/serve.py "$build/site" "$port"
fi
