#!/usr/bin/env bash
# Runs the built standalone program against a private JACK server on the dummy backend.
#   standalone_smoke.sh window STANDALONE   its window appears, it joins JACK, and it quits cleanly
#   standalone_smoke.sh audio  STANDALONE   a tone played into its input comes out of its output
# Needs an X display (starts Xvfb itself when there is none). Every wait is bounded.
set -euo pipefail

mode="$1"
standalone="$2"

# JACK servers register in a shared-memory table in /dev/shm with room for eight, and a server
# that was killed hard keeps its slot. Where we may, run in a private mount namespace with an
# empty /dev/shm of our own, so leftovers from elsewhere cannot stop our server from starting.
if [ -z "${QEV_SMOKE_PRIVATE_SHM:-}" ] && [ "$(id -u)" -eq 0 ] \
    && unshare --mount --propagation private true 2>/dev/null; then
    export QEV_SMOKE_PRIVATE_SHM=1
    exec unshare --mount --propagation private \
        bash -c 'mount -t tmpfs -o mode=1777 qev-shm /dev/shm || true; exec bash "$0" "$@"' "$0" "$@"
fi

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi

. "$(dirname "$0")/../support/background_processes.sh"

fail() {
    echo "standalone_smoke: $*" >&2
    for log in "$work"/*.log; do
        echo "--- $log" >&2
        tail -n 20 "$log" >&2 || true
    done
    exit 1
}

# A private home (settings) and a private JACK server, so nothing outside the test is touched.
export HOME="$work/home"
# A fixed name: a slot left behind by an earlier run under this name is reclaimed on start.
export JACK_DEFAULT_SERVER="qev-kesta-test"
export JACK_NO_AUDIO_RESERVATION=1
mkdir -p "$HOME/.config"

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait -w -t 10 >/dev/null 2>&1 || fail "the JACK server did not start"

# The standalone's settings: audio through JACK, input not muted.
cat >"$HOME/.config/QEV-KESTA.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000" audioDeviceBufferSize="256"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF

"$standalone" >"$work/standalone.log" 2>&1 &
standalone_pid=$!
pids+=("$standalone_pid")

window_of_standalone() {
    xdotool search --onlyvisible --pid "$standalone_pid" --name "QEV-KESTA"
}
port_exists() {
    jack_lsp "$1" | grep -qx "$1"
}
has_ended() { # gone, or a zombie waiting to be reaped
    local state
    state="$(ps -o stat= -p "$1")" || return 0
    [[ "$state" == Z* ]]
}

wait_until 30 window_of_standalone || fail "no window appeared"
wait_until 20 port_exists "QEV-KESTA:out_2" || fail "the standalone did not join the JACK server"

case "$mode" in
    window)
        window="$(window_of_standalone | head -n 1)"
        xwininfo -id "$window" | grep -q "Map State: IsViewable" || fail "the window is not viewable"
        title="$(xdotool getwindowname "$window")"
        [ "$title" = "QEV-KESTA" ] || fail "window title is '$title'"

        # JUCE quits through its normal shut-down path on SIGINT.
        kill -INT "$standalone_pid"
        wait_until 15 has_ended "$standalone_pid" || fail "the standalone did not quit"
        status=0
        wait "$standalone_pid" || status=$?
        [ "$status" -eq 0 ] || fail "the standalone exited with status $status"
        grep -q "shouldMuteInput" "$HOME/.config/QEV-KESTA.settings" || fail "settings were not kept"
        ;;
    audio)
        jack_metro -n metro -b 600 -f 440 -A 0.5 -D 50 >"$work/metro.log" 2>&1 &
        pids+=($!)
        wait_until 10 port_exists "metro:600_bpm" || fail "the tone generator did not start"
        jack_connect "metro:600_bpm" "QEV-KESTA:in_1"
        jack_connect "metro:600_bpm" "QEV-KESTA:in_2"

        timeout 20 jack_rec -f "$work/out.wav" -d 2 -b 16 "QEV-KESTA:out_1" "QEV-KESTA:out_2" \
            >"$work/rec.log" 2>&1 || fail "recording the output failed"

        # Ten beats of a 0.5 tone went in: the output must carry clearly more than noise.
        python3 - "$work/out.wav" <<'EOF' || fail "no audio came out of the standalone"
import array, sys, wave
with wave.open(sys.argv[1]) as w:
    assert w.getsampwidth() == 2, "expected 16-bit samples"
    samples = array.array("h", w.readframes(w.getnframes()))
peak = max((abs(s) for s in samples), default=0) / 32768.0
print("output peak %.3f over %d samples" % (peak, len(samples)))
sys.exit(0 if peak > 0.05 else 1)
EOF
        ;;
    *)
        fail "unknown mode '$mode'"
        ;;
esac
