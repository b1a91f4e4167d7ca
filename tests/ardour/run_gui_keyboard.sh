#!/usr/bin/env bash
# Opens QEV-KESTA's own editor in Ardour's GUI and uses it with mouse and keyboard like a user:
#   run_gui_keyboard.sh BUNDLE      BUNDLE: the built QEV-KESTA.vst3
# Steps, each checked before the next:
#   1  click the CORE knob, press Right            Core Nickel -> Alloy
#   2  click the KESTA value box, type 33, Enter   Kesta 33 %
#   3  click the MIX value box, type 50, Enter     Mix 50 %
#   4  click the KESTA value box, type 44, Enter   Kesta 44 %
# A value box clicked after another control had keyboard focus must take the typed number.
#
# Runs on a display of its own with openbox, Ardour on its dummy backend with a scratch home.
# gui_keyboard_session.lua makes a session that remembers the plug-in's window as open, so Ardour
# opens the editor by itself. Values are read from the session file, saved with Ctrl+S sent to
# Ardour's main window (a sent event: keyboard focus stays in the plug-in), both as Ardour holds
# them and from the plug-in's own saved state. Every wait is bounded. Fails when any step leaves a
# wrong value. QEV_GUI_SCREENSHOTS=FOLDER keeps a screenshot after each step and on failure.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${QEV_GUI_KEYBOARD_DISPLAY:-}" ]; then
    export QEV_GUI_KEYBOARD_DISPLAY=1
    exec bash "$here/../support/private_display.sh" --window-manager bash "$0" "$@"
fi

bundle="$1"
uniqueId="ABCDEF019182FAEB516576615165766B"
screenshots="${QEV_GUI_SCREENSHOTS:-}"

for tool in ardour ardour7-lua xdotool xwininfo xprop xev stdbuf base64; do
    command -v "$tool" >/dev/null || { echo "$tool not found" >&2; exit 1; }
done
[ -d "$bundle" ] || { echo "no plug-in bundle at $bundle" >&2; exit 1; }

. "$here/../support/background_processes.sh"
trap 'echo "run_gui_keyboard: a command failed at line $LINENO" >&2' ERR

export HOME="$work/home"
. "$here/plugin_listing.sh"
session="$work/session"
sessionFile="$session/kesta.ardour"
saved="$work/saved.ardour"

shot() {
    if [ -n "$screenshots" ] && command -v import >/dev/null; then
        mkdir -p "$screenshots"
        import -window root "$screenshots/$1.png" 2>/dev/null || true
    fi
}

fail() {
    echo "FAILED: $*" >&2
    shot failure
    if [ -f "$work/ardour.log" ]; then
        echo "--- last lines of Ardour's output" >&2
        tail -n 20 "$work/ardour.log" >&2 || true
    fi
    exit 1
}

# --- the session, made headless --------------------------------------------------------------------
# Ardour's configuration: no first-run dialogs, the dummy backend starts by itself.
mkdir -p "$HOME/.config/ardour7"
touch "$HOME/.config/ardour7/.a7"
cp "$here/gui_keyboard_config.xml" "$HOME/.config/ardour7/config"

make_session() {
    rm -rf "$session"
    timeout --kill-after=10 60 ardour7-lua "$here/gui_keyboard_session.lua" "$session" >>"$work/lua.log" 2>&1
}

status=0
run_listed make_session || status=$?
[ "$status" -eq 0 ] || { cat "$work/lua.log" >&2; fail "the session was not made (status $status)"; }

# --- Ardour's GUI with the plug-in's window --------------------------------------------------------
# The pointer starts where no window opens, so no tooltip shows over the editor.
xdotool mousemove 0 0
(cd "$work" && exec timeout --kill-after=5 240 ardour --no-splash --no-announcements "$sessionFile") \
    >"$work/ardour.log" 2>&1 &
pids+=("$!")

# xdotool search fails when a window goes away while it looks: callers poll it.
visible_window() {   # visible_window NAME_REGEX: the first visible window with a matching title
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .
}
is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"
}
# The plug-in's view: Ardour's window holds a socket (the child that is not GTK's 1x1 focus
# window) and the plug-in's own window is the socket's child.
plugin_view() {
    local socket
    socket="$(xwininfo -children -id "$1" 2>/dev/null | awk '/^ +0x/ && $0 !~ / 1x1\+/ {print $1; exit}')"
    [ -n "$socket" ] || return 1
    xwininfo -children -id "$socket" 2>/dev/null | awk '/^ +0x/ {print $1; exit}' | grep .
}
parent_of() {
    xwininfo -children -id "$1" 2>/dev/null | awk '/Parent window id:/ {print $4}' | grep .
}
# Sets main, plugin, view (the plug-in's own window) and frame (openbox's frame around Ardour's
# window for the plug-in) once all are shown.
main="" plugin="" view="" frame=""
windows_shown() {
    main="$(visible_window ' - Ardour$')" && plugin="$(visible_window '^Kesta: QEV-KESTA')" &&
        view="$(plugin_view "$plugin")" && is_viewable "$view" && frame="$(parent_of "$plugin")"
}
if ! wait_until 90 windows_shown; then
    [ -n "$main" ] || fail "Ardour's main window did not appear"
    [ -n "$plugin" ] || fail "Ardour did not open the plug-in's window"
    fail "the plug-in's view did not show in its window"
fi
read -r vx vy vw vh < <(xwininfo -id "$view" | awk '/Absolute upper-left X/ {x = $4}
    /Absolute upper-left Y/ {y = $4} /^ +Width:/ {w = $2} /^ +Height:/ {h = $2} END {print x, y, w, h}')
if [ "${vw:-0}" -le 0 ] || [ "${vh:-0}" -le 0 ]; then fail "no size for the plug-in's view"; fi
echo "the plug-in's view: ${vw}x${vh} at +$vx+$vy"

# xev follows the view's focus events; it listens once a property change on the view reaches it.
stdbuf -oL xev -id "$view" -event focus -event property >"$work/focus.log" 2>&1 &
pids+=("$!")
xev_listens() {
    xprop -id "$view" -f _QEV_TEST_PROBE 8s -set _QEV_TEST_PROBE 1
    grep -q '^PropertyNotify' "$work/focus.log"
}
wait_until 10 xev_listens || fail "could not follow the focus events of the plug-in's view"

# --- reading the values back -----------------------------------------------------------------------
identity() { stat -c '%i %y' "$sessionFile" 2>/dev/null; }
changed_from() { [ "$(identity)" != "$1" ]; }

# Saves the session and copies the file. Ardour writes a new file and renames it into place, so a
# changed inode or time means a complete file. Ctrl+S is sent again if one was not taken (while
# Ardour is still busy loading, say).
save_session() {
    local before _
    for _ in 1 2 3; do
        before="$(identity)"
        main="$(visible_window ' - Ardour$')" && xdotool key --window "$main" ctrl+s
        if wait_until 10 changed_from "$before"; then
            cp "$sessionFile" "$saved"
            return 0
        fi
    done
    return 1
}

# The plug-in's values in the copied file as "kesta core mix": host_values as Ardour holds them
# (normalised), plugin_values from the plug-in's own state (Kesta and Mix 0..100, Core 0..2).
plugin_xml() {
    sed -n "/<Processor [^>]*unique-id=\"$uniqueId\"/,/<\/Processor>/p" "$saved"
}
# A value missing from the file shows as "?".
host_values() {
    plugin_xml | grep -o '<Controllable name="[A-Za-z]*" [^>]*value="[^"]*"' |
        sed -E 's/.*name="([^"]*)".*value="([^"]*)".*/\1 \2/' |
        awk 'function scaled(name, range) { return name in v ? v[name] * range : "?" }
            {v[$1] = $2} END {print scaled("Kesta", 100), scaled("Core", 2), scaled("Mix", 100)}'
}
plugin_values() {
    plugin_xml | grep -o '<chunk>[^<]*</chunk>' | sed 's/<\/*chunk>//g' | base64 -d 2>/dev/null |
        tr -d '\000' | grep -ao '<PARAM id="[a-z]*" value="[^"]*"' |
        sed -E 's/.*id="([^"]*)" value="([^"]*)".*/\1 \2/' |
        awk 'function value(id) { return id in v ? v[id] : "?" }
            {v[$1] = $2} END {print value("drive"), value("core"), value("mix")}'
}

describe() {   # describe "KESTA CORE MIX"
    awk -v values="$1" 'function percent(x) { return x == "?" ? "?" : sprintf("%.1f", x) }
        BEGIN {
            split(values, x, " ")
            split("Nickel Alloy Steel", names, " ")
            core = x[2] == "?" ? "?" : sprintf("%s (%g)", names[int(x[2] + 0.5) + 1], x[2])
            printf "Kesta %s %%, Core %s, Mix %s %%", percent(x[1]), core, percent(x[3])
        }'
}

# matches KESTA CORE MIX: the copied file holds these values, in Ardour and in the plug-in's state.
matches() {
    awk -v want="$*" -v host="$(host_values)" -v plugin="$(plugin_values)" 'BEGIN {
        split(want, w, " "); split(host, h, " "); split(plugin, p, " ")
        for (i = 1; i <= 3; i++)
            if (h[i] == "?" || p[i] == "?" || (h[i] - w[i]) ^ 2 > 0.0025 || (p[i] - w[i]) ^ 2 > 0.0025)
                exit 1
    }'
}

passed=0
failed=0
kesta=25 core=0 mix=100   # a new instance's values

# expect LABEL KESTA CORE MIX: saves until the session holds these values, for up to 20 s. The
# values then expected by later steps are those the plug-in holds.
expect() {
    local label="$1" end=$((SECONDS + 20))
    shift
    while :; do
        save_session || fail "$label: Ardour did not save the session on Ctrl+S"
        matches "$@" && break
        if [ "$SECONDS" -ge "$end" ]; then
            echo "WRONG  $label: expected $(describe "$*")"
            echo "       the plug-in holds $(describe "$(plugin_values)"), Ardour $(describe "$(host_values)")"
            failed=$((failed + 1))
            read -r kesta core mix < <(plugin_values)
            shot "${label//[^A-Za-z0-9]/-}"
            return
        fi
        sleep 0.2
    done
    echo "ok     $label: $(describe "$*")"
    passed=$((passed + 1))
    kesta="$1" core="$2" mix="$3"
    shot "${label//[^A-Za-z0-9]/-}"
}

# --- the user's steps --------------------------------------------------------------------------------
# Every click into the editor moves X focus to Ardour's window first (openbox's click to focus), and
# the plug-in takes it back on the mouse-down: its view then gets a FocusIn. Keys are typed only after
# that FocusIn, so they reach the view after the click itself, however slow the machine.
focus_ins() {   # FocusIn events of the view so far (not those that only follow the pointer)
    awk '/^FocusIn event/ {focusIn = 1; next} focusIn && /detail/ {if ($0 !~ /NotifyPointer/) n++; focusIn = 0}
        END {print n + 0}' "$work/focus.log"
}
view_has_focus() { [ "$(xdotool getwindowfocus -f)" = "$((view))" ]; }
focus_came_back() { [ "$(focus_ins)" -gt "$1" ] && view_has_focus; }
pointer_window() { xdotool getmouselocation --shell | awk -F= '$1 == "WINDOW" {print $2}'; }

# click_at X Y: clicks the editor at a point of its 1000x580 layout, scaled to the view's size, and
# waits until the plug-in's view has X keyboard focus again.
click_at() {
    local before
    xdotool mousemove $((vx + $1 * vw / 1000)) $((vy + $2 * vh / 580)) || fail "xdotool could not move the pointer"
    [ "$(pointer_window)" = "$((frame))" ] || fail "another window covers the plug-in's editor"
    before="$(focus_ins)"
    xdotool click 1 || fail "xdotool could not click"
    wait_until 15 focus_came_back "$before" || fail "the click did not give X focus back to the plug-in's view"
}

# type_into X Y TEXT: clicks a value box, types TEXT and Enter.
type_into() {
    click_at "$1" "$2"
    xdotool type --delay 50 "$3" || fail "xdotool could not type"
    xdotool key Return || fail "xdotool could not press Enter"
}

coreKnob=(195 303)
kestaBox=(490 457)
mixBox=(785 406)

expect "opened" "$kesta" "$core" "$mix"
[ "$failed" -eq 0 ] || fail "the new session does not hold a new instance's values"

click_at "${coreKnob[@]}"
xdotool key Right || fail "xdotool could not press Right"
expect "step 1, CORE knob clicked, Right" "$kesta" 1 "$mix"

type_into "${kestaBox[@]}" 33
expect "step 2, KESTA value box: 33 Enter" 33 "$core" "$mix"

type_into "${mixBox[@]}" 50
expect "step 3, MIX value box: 50 Enter" "$kesta" "$core" 50

type_into "${kestaBox[@]}" 44
expect "step 4, KESTA value box: 44 Enter" 44 "$core" "$mix"

echo "$passed passed, $failed failed"
if [ "$failed" -ne 0 ]; then
    exit 1
fi
