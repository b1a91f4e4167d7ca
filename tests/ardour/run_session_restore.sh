#!/usr/bin/env bash
# Runs session_restore.lua in Ardour's headless Lua interpreter against the built plug-in.
#   run_session_restore.sh BUNDLE      BUNDLE: the built QEV-KESTA.vst3
# Ardour gets a scratch home and looks for VST3 plug-ins only in the bundle's folder; its scanner
# indexes the bundle first. Every step is bounded in time. Fails when any check fails.
set -euo pipefail

bundle="$1"
script="$(cd "$(dirname "$0")" && pwd)/session_restore.lua"

command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found (Debian package ardour)" >&2; exit 1; }
[ -d "$bundle" ] || { echo "no plug-in bundle at $bundle" >&2; exit 1; }

. "$(dirname "$0")/../support/background_processes.sh"
export HOME="$work/home"
mkdir -p "$HOME"
. "$(dirname "$0")/plugin_listing.sh"

run_session() {
    rm -rf "$work/session"
    timeout --kill-after=10 90 ardour7-lua "$script" "$work/session"
}

status=0
run_listed run_session || status=$?
exit "$status"
