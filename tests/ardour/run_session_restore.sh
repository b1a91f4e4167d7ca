#!/usr/bin/env bash
# Runs session_restore.lua in Ardour's headless Lua interpreter against the built plug-in.
#   run_session_restore.sh BUNDLE      BUNDLE: the built QEV-KESTA.vst3
# Ardour gets a scratch home and looks for VST3 plug-ins only in the bundle's folder; its scanner
# indexes the bundle first. Every step is bounded in time. Fails when any check fails.
set -euo pipefail

bundle="$1"
script="$(cd "$(dirname "$0")" && pwd)/session_restore.lua"
notListed=77

command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found (Debian package ardour)" >&2; exit 1; }
[ -d "$bundle" ] || { echo "no plug-in bundle at $bundle" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
VST3_PATH="$(dirname "$bundle")"
export VST3_PATH

scan() {
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 30 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$bundle"
}

run_session() {
    rm -rf "$work/session"
    timeout --kill-after=10 90 ardour7-lua "$script" "$work/session"
}

scan
status=0
run_session || status=$?

# The scanner stamps its cache entry with whole seconds, and Ardour takes an entry older than the
# module for stale: a scan in the same second as the build leaves the plug-in out of the list.
if [ "$status" -eq "$notListed" ]; then
    echo "QEV-KESTA was not listed: scanning again" >&2
    sleep 1
    scan
    status=0
    run_session || status=$?
fi

exit "$status"
