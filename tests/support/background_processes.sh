# Sourced by test scripts that start processes in the background: a scratch folder, the processes
# in "pids" stopped and the folder removed when the script exits, and a bounded wait.

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Polls a command every 0.1 s until it succeeds or the given seconds have passed.
wait_until() {
    local seconds="$1"
    shift
    local tries=$((seconds * 10))
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
