# shellcheck shell=bash
# A private X display for the scripts that show windows, sourced:
#
#   source scripts/Desktop.sh
#   trap desktop_stop EXIT
#   start_xvfb "$work" 1024x768x24 -br
#   start_window_manager "$work"
#
# Each function leaves its log in the directory it is given, and on failure
# prints that log and returns 1. desktop_stop ends what they started, newest
# first, by process id; the caller's trap runs it. A caller adds its own
# processes to desktop_pids to have them ended first.

desktop_pids=()

# Waits up to $1 seconds for the command after it to succeed.
desktop_poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# start_xvfb DIR SCREEN [Xvfb option]...: exports DISPLAY.
# -displayfd lets the server take the first free number, so parallel runs
# never collide.
start_xvfb() {
    local dir="$1" screen="$2"
    shift 2
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    desktop_pids+=($!)
    if ! desktop_poll 10 test -s "$dir/display"; then
        echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
        return 1
    fi
    DISPLAY=":$(head -1 "$dir/display")"
    export DISPLAY
}

# start_window_manager DIR: openbox on $DISPLAY, once it has taken the screen.
start_window_manager() {
    local dir="$1"
    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    desktop_pids+=($!)
    if ! desktop_poll 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'; then
        echo "openbox did not start: $(cat "$dir/openbox.log")" >&2
        return 1
    fi
}

desktop_stop() {
    local i
    for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
        kill "${desktop_pids[i]}" 2>/dev/null || true
        wait "${desktop_pids[i]}" 2>/dev/null || true
    done
    desktop_pids=()
}
