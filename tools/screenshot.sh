#!/usr/bin/env bash
# Starts the built standalone program on a virtual display and photographs its window, as a user
# would see it: once at the default size and once at the largest size, 1500 x 870.
#
#   tools/screenshot.sh [standalone-program] [output-folder]
#
# Defaults: build/release's standalone program, and docs/. Writes screenshot.png (default size) and
# screenshot-1500.png. Needs Xvfb, xdotool and ImageMagick's import (tools/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

program="${1:-build/release/QEVKESTA_artefacts/Release/Standalone/QEV-KESTA}"
out="${2:-docs}"
width_large=1500
height_large=870

if [ ! -x "$program" ]; then
    echo "screenshot: no standalone program at $program (build first)" >&2
    exit 1
fi
mkdir -p "$out"

# A private X server on the first free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1200x24 -nolisten tcp &
xvfb_pid=$!
export DISPLAY=":$display"

# The standalone program keeps its settings in the user's folder: use a scratch home so that
# a saved window position or state from an earlier run cannot change the picture.
scratch_home="$(mktemp -d)"
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch_home"
}
trap cleanup EXIT

for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

HOME="$scratch_home" "$program" >/dev/null 2>&1 &
app_pid=$!

window="$(xdotool search --sync --onlyvisible --name '^QEV-KESTA$' | head -n 1)"
xdotool windowmove "$window" 0 0
sleep 2 # let the first frames and the meters' first ticks paint
import -window "$window" "$out/screenshot.png"
echo "screenshot: $out/screenshot.png ($(identify -format '%wx%h' "$out/screenshot.png"))"

xdotool windowsize "$window" "$width_large" "$height_large"
sleep 2
import -window "$window" "$out/screenshot-$width_large.png"
echo "screenshot: $out/screenshot-$width_large.png ($(identify -format '%wx%h' "$out/screenshot-$width_large.png"))"
