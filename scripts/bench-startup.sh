#!/usr/bin/env bash
# Start-up benchmark: process start to the first painted frame of the window,
# and peak resident memory, for the program and for the bare-Qt floor in
# bench/floor, alternating under a private Xvfb + openbox.
# Usage: bash scripts/bench-startup.sh [runs]   (default 30 each)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
runs="${1:-30}"
build=build/bench
cmake --preset bench >/dev/null
cmake --build "$build" -j "$(nproc)" --target quarterwave StartupFloor >/dev/null

work="$(mktemp -d)"
# A black root: an unpainted window shows black, never the controls' colours.
exec {desktop}< <(exec python3 tests/harness/Desktop.py start --screen 1024x768x24 --black --window-manager)
desktop_pid=$!
trap 'kill "$desktop_pid" 2>/dev/null || true; wait "$desktop_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r -u "$desktop" DISPLAY || { echo "no display" >&2; exit 1; }

mkdir -m 700 "$work/run"
echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, $(date -u +%F)"
# Debian's own python3 has python3-xlib, whatever python3 comes first on PATH.
# No session bus and nothing asking for it: accessibility is off, as most
# users have it. Under ru_RU the program loads Qt's Russian texts; with
# LC_MESSAGES=C beside it, the same locale loads none.
program="$PWD/$build/app/quarterwave"
floor="$PWD/$build/bench/floor/StartupFloor"
env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
    /usr/bin/python3 bench/StartupBench.py "$runs" \
    "quarterwave=$program" "floor=$floor" \
    "quarterwave-ru=$program LANG=ru_RU.UTF-8" \
    "quarterwave-ru-untranslated=$program LANG=ru_RU.UTF-8 LC_MESSAGES=C" \
    "floor-ru=$floor LANG=ru_RU.UTF-8"
