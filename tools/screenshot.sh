#!/usr/bin/env bash
# Starts the built standalone program on a virtual display and photographs its window, as a user
# would see it: once at the default size and once at the largest size, 1500 x 870.
#
#   tools/screenshot.sh [standalone-program] [output-folder]
#
# Defaults: build/release's standalone program, and docs/. Writes screenshot.png (default size) and
# screenshot-1500.png. Needs xvfb-run, xdotool and ImageMagick's import (tools/install-deps.sh).
set -euo pipefail

# Run again inside a private X server on a free display number; xvfb-run stops it afterwards.
if [ -z "${QEV_SCREENSHOT_ON_XVFB:-}" ]; then
    export QEV_SCREENSHOT_ON_XVFB=1
    exec xvfb-run -a -s "-screen 0 1920x1200x24" bash "$0" "$@"
fi

cd "$(dirname "$0")/.."

program="${1:-build/release/QEVKESTA_artefacts/Release/Standalone/QEV-KESTA}"
out="${2:-docs}"
width_large=1500
height_large=870
window_wait_seconds=30

if [ ! -x "$program" ]; then
    echo "screenshot: no standalone program at $program (build first)" >&2
    exit 1
fi
mkdir -p "$out"

# The standalone program keeps its settings in the user's folder: use a scratch home so that
# a saved window position or state from an earlier run cannot change the picture.
scratch_home="$(mktemp -d)"
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$scratch_home"
}
trap cleanup EXIT

HOME="$scratch_home" "$program" >/dev/null 2>&1 &
app_pid=$!

window="$(timeout "$window_wait_seconds" xdotool search --sync --onlyvisible --name '^QEV-KESTA$' | head -n 1 || true)"
if [ -z "$window" ]; then
    echo "screenshot: no QEV-KESTA window appeared within $window_wait_seconds s" >&2
    exit 1
fi

xdotool windowmove "$window" 0 0
sleep 2 # let the first frames and the meters' first ticks paint
import -window "$window" "$out/screenshot.png"
echo "screenshot: $out/screenshot.png ($(identify -format '%wx%h' "$out/screenshot.png"))"

xdotool windowsize "$window" "$width_large" "$height_large"
sleep 2
import -window "$window" "$out/screenshot-$width_large.png"
echo "screenshot: $out/screenshot-$width_large.png ($(identify -format '%wx%h' "$out/screenshot-$width_large.png"))"
