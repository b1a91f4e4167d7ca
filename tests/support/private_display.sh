#!/usr/bin/env bash
# Runs a command on an X display of its own, so that what it does with keyboard focus meets no other
# test's windows: a new Xvfb server and, with --window-manager, openbox managing its windows.
#   private_display.sh [--window-manager] COMMAND [ARGUMENT...]
# Exits with the command's status; fails when the server or the window manager does not start.
set -euo pipefail

windowManager=no
if [ "${1:-}" = "--window-manager" ]; then
    windowManager=yes
    shift
fi

. "$(dirname "$0")/background_processes.sh"

# fail MESSAGE [LOG]: the log is a file in the scratch folder.
fail() {
    echo "private_display: $1" >&2
    if [ -n "${2:-}" ]; then cat "$work/$2" >&2 || true; fi
    exit 1
}

# Xvfb picks a free display number itself and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=("$!")
wait_until 10 test -s "$work/display" || fail "Xvfb did not start" xvfb.log
export DISPLAY=":$(head -n 1 "$work/display")"

# A window manager announces itself on the root window once it manages the screen.
window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

if [ "$windowManager" = yes ]; then
    command -v openbox >/dev/null || fail "openbox not found (Debian package openbox)"
    HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=("$!")
    wait_until 10 window_manager_runs || fail "openbox did not start" openbox.log
fi

status=0
"$@" || status=$?
exit "$status"
