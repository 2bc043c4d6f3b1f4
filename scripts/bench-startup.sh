#!/usr/bin/env bash
# Start-up benchmark: process start to the first painted frame of the window,
# and peak resident memory, for the program and for the bare-Qt floor in
# bench/floor, alternating under a private Xvfb + openbox.
# Usage: bash scripts/bench-startup.sh [runs]   (default 30 each)
#   A11Y=bus  a session bus with the accessibility bus running, its flags
#             off: a desktop with no screen reader on (GNOME's default)
#   A11Y=on   the same with org.a11y.Status IsEnabled and
#             ScreenReaderEnabled on, as with a screen reader running
#   PROGRAM=path  another build of the program, beside this tree's floor
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
runs="${1:-30}"
a11y="${A11Y:-off}"
case "$a11y" in off | bus | on) ;; *) echo "A11Y is off, bus or on" >&2; exit 1 ;; esac
build=build/bench
cmake --preset bench >/dev/null
cmake --build "$build" -j "$(nproc)" --target quarterwave StartupFloor >/dev/null

work="$(mktemp -d)"
# A black root: an unpainted window shows black, never the controls' colours.
exec {desktop}< <(exec python3 tests/harness/Desktop.py start --screen 1024x768x24 --black --window-manager)
desktop_pid=$!
bus_pid=""
stop() {
    if [ -n "$bus_pid" ]; then
        # What the bus started ends while the bus is there to reap it.
        pkill -TERM -P "$bus_pid" 2>/dev/null || true
        for _ in $(seq 40); do pgrep -P "$bus_pid" >/dev/null || break; sleep 0.05; done
        kill "$bus_pid" 2>/dev/null || true
        wait "$bus_pid" 2>/dev/null || true
    fi
    kill "$desktop_pid" 2>/dev/null || true
    wait "$desktop_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
read -r -u "$desktop" DISPLAY || { echo "no display" >&2; exit 1; }

mkdir -m 700 "$work/run"
bus=()
if [ "$a11y" != off ]; then
    # The accessibility bus and its registry are the session bus's children:
    # they end with it.
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >"$work/dbus.log" 2>&1 &
    bus_pid=$!
    for _ in $(seq 200); do [ -S "$work/bus" ] && break; sleep 0.05; done
    [ -S "$work/bus" ] || { echo "no session bus: $(cat "$work/dbus.log")" >&2; exit 1; }
    bus=("DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus")
    # Asking for its address starts the accessibility bus.
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
        /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
    for flag in IsEnabled ScreenReaderEnabled; do
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" dbus-send --session --print-reply --dest=org.a11y.Bus \
            /org/a11y/bus org.freedesktop.DBus.Properties.Set string:org.a11y.Status "string:$flag" \
            "variant:boolean:$([ "$a11y" = on ] && echo true || echo false)" >/dev/null
    done
fi
echo "accessibility: $a11y"
echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, $(date -u +%F)"
# Debian's own python3 has python3-xlib, whatever python3 comes first on PATH.
# By default no session bus and nothing asking for it: accessibility is off,
# as most users have it. Under ru_RU the program loads Qt's Russian texts;
# with LC_MESSAGES=C beside it, the same locale loads none.
program="${PROGRAM:-$PWD/$build/app/quarterwave} ${bus[*]}"
floor="$PWD/$build/bench/floor/StartupFloor ${bus[*]}"
env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
    /usr/bin/python3 bench/StartupBench.py "$runs" \
    "quarterwave=$program" "floor=$floor" \
    "quarterwave-ru=$program LANG=ru_RU.UTF-8" \
    "quarterwave-ru-untranslated=$program LANG=ru_RU.UTF-8 LC_MESSAGES=C" \
    "floor-ru=$floor LANG=ru_RU.UTF-8"
