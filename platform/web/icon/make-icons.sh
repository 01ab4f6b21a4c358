#!/usr/bin/env bash
# Draws the home-screen icons (platform/web/site/icons/*.png) from the
# critter's own picture with the headless browser; run it after the critter
# changes. Needs Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")"
out=../site/icons
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile" page.html' EXIT
critter=$(sed 1d ../../../assets/pictures/critter/critter_wait.svg | sed '$d')
# size, critter scale (a maskable icon keeps its picture in the middle 80%)
for icon in "icon-192 192 0.86" "icon-512 512 0.86" "icon-180 180 0.86" "icon-maskable-512 512 0.66"; do
  set -- $icon
  name=$1 size=$2 k=$3
  cat > page.html <<HTML
<!doctype html><html><body style="margin:0">
<svg xmlns="http://www.w3.org/2000/svg" width="$size" height="$size" viewBox="0 0 120 120">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#bfe6fb"/><stop offset="0.62" stop-color="#e8f6ff"/><stop offset="0.62" stop-color="#bfe8a8"/><stop offset="1" stop-color="#94d27c"/></linearGradient></defs>
<rect width="120" height="120" fill="url(#sky)"/>
<g transform="translate(60 62) scale($k) translate(-60 -60)">$critter</g>
</svg></body></html>
HTML
  chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --hide-scrollbars --user-data-dir="$profile" $( [ "$(id -u)" -eq 0 ] && echo --no-sandbox ) \
    --window-size="$size,$size" --screenshot="$PWD/$out/$name.png" "file://$PWD/page.html" 2>/dev/null
done
ls -l "$out"
