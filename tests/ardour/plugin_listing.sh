# Sourced by the Ardour test scripts, after they set "bundle" (the built QEV-KESTA.vst3) and a scratch
# HOME: Ardour looks for VST3 plug-ins only in the bundle's folder, and a Lua run is repeated once
# after a second scan when Ardour did not list the plug-in.

VST3_PATH="$(dirname "$bundle")"
export VST3_PATH

# A Lua script's exit status when QEV-KESTA is not in Ardour's plug-in list.
notListed=77

scan() {
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 30 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$bundle" \
        || { echo "the VST3 scanner failed" >&2; return 1; }
}

# run_listed COMMAND...: scans, then runs the command and returns its status. The scanner stamps its
# cache entry with whole seconds, and Ardour takes an entry older than the module for stale: a scan
# in the same second as the build leaves the plug-in out of the list, so then it scans and runs again.
run_listed() {
    local status=0
    scan || return 1
    "$@" || status=$?
    if [ "$status" -eq "$notListed" ]; then
        echo "QEV-KESTA was not listed: scanning again" >&2
        sleep 1
        scan || return 1
        status=0
        "$@" || status=$?
    fi
    return "$status"
}
