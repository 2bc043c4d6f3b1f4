#!/usr/bin/env bash
# Start-up benchmark: process start to the first fully painted frame of the
# window, and peak resident memory, for the program against its floor (a bare
# window with the same six controls), alternated in one run per case on a
# private Xvfb + openbox.
#
# Usage: bash scripts/bench-startup.sh [--runs N] [--marks | --count-calls] [CASE...]
#   x11    accessibility off, as most users have it
#   ru     the same under ru_RU, where the program loads Qt's Russian texts,
#          and under ru_RU with LC_MESSAGES=C, where it loads none
#   a11y   a screen reader's session: session and accessibility buses up, the
#          screen reader flag set, so the program registers
#   cold   the page cache dropped before every start of either program (root)
#   wine   the shipped i686 exe, stripped, under Wine against the bare Win32
#          window in bench/floor; Wine's desktop is held open between runs
# Default: every case, 30 rounds each. On a Debian 13 root from a Debian 12
# machine: bash scripts/debian-root.sh run 13 -- env QW_BUILD_ROOT=build/debian-13 \
#   bash scripts/bench-startup.sh x11
# --marks: the same runs with builds of the program and the floors that write
# timing marks (vcl/rtl/StartupMarks.h), and a table per case of where the
# time goes, step by step, beside the floor's steps of the same name.
# --count-calls: instead of timing, count the SetWindowPos and CreateFontW
# calls before the message loop in a Wine relay trace of each exe, made by
# the exe itself / by any module (bench/RelayCalls.py).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=30
count_calls=0
marks=0
cases=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --count-calls) count_calls=1; shift ;;
    --marks) marks=1; shift ;;
    x11|ru|a11y|cold|wine) cases+=("$1"); shift ;;
    *) echo "usage: $0 [--runs N] [--marks | --count-calls] [x11|ru|a11y|cold|wine]..." >&2; exit 2 ;;
  esac
done
if [ "$count_calls" = 1 ]; then
  cases=(wine)
elif [ ${#cases[@]} -eq 0 ]; then
  cases=(x11 ru a11y cold wine)
fi
wants() { [[ " ${cases[*]} " == *" $1 "* ]]; }

bash scripts/setup.sh linux >/dev/null
preset=bench
marks_args=()
if [ "$marks" = 1 ]; then
  preset=bench-marks
  marks_args=(--marks)
fi
# QW_BUILD_ROOT: where the build trees go (build unless set), so that a root
# of another release (scripts/debian-root.sh) builds beside this machine's.
build="${QW_BUILD_ROOT:-build}/$preset"
cmake --preset "$preset" -B "$build" >/dev/null
# The whole tree, as scripts/run.sh builds it: the program, its floors, the
# timer and the per-call benchmarks, and no target named after the program.
cmake --build "$build" -j 8 >/dev/null
timer="$PWD/$build/bench/StartupTimer"
# The program's name, as the build wrote it (QW_PROGRAM_NAME).
name="$(cat "$build/ProgramName")"
# PROGRAM=path: another build of the program, against this tree's floor.
program="${PROGRAM:-$PWD/$build/app/$name}"
floor="$PWD/$build/bench/floor/StartupFloor"

if wants wine; then
  source scripts/Packages.sh
  install_missing g++-mingw-w64-i686 wine wine32:i386 wine32-preloader:i386
  windows=build/$preset-windows-i686
  # No suites in the benchmark's own tree: the program and its floor.
  cmake --preset windows-i686 -B "$windows" -DQW_BUILD_TESTS=OFF -DQW_STARTUP_MARKS="$marks" >/dev/null
  cmake --build "$windows" -j 8 >/dev/null
  # Stripped as scripts/release.sh ships it; the floor alike.
  mkdir -p "$windows/stripped"
  i686-w64-mingw32-strip -o "$windows/stripped/$name.exe" "$windows/app/$name.exe"
  i686-w64-mingw32-strip -o "$windows/stripped/StartupFloorWin32.exe" "$windows/bench/floor/StartupFloorWin32.exe"
  # A prefix of the benchmark's own: no test's Wine processes share its server.
  export QW_WINEPREFIX="$PWD/build/bench-wine-prefix"
fi

work="$(mktemp -d)"
mkdir -m 700 "$work/run"
desktop_pid=
hold_pid=
stop_desktop() {
  if [ -n "$hold_pid" ]; then
    exec {hold}>&-
    kill "$hold_pid" 2>/dev/null || true
    wait "$hold_pid" 2>/dev/null || true
    hold_pid=
  fi
  if [ -n "$desktop_pid" ]; then
    exec {desktop}<&-
    kill "$desktop_pid" 2>/dev/null || true
    wait "$desktop_pid" 2>/dev/null || true
    desktop_pid=
  fi
}
trap 'stop_desktop; rm -rf "$work"' EXIT

# start_desktop [--accessibility-bus]: a fresh private desktop with a black
# root, so that an unpainted window shows black, never the controls' colours.
start_desktop() {
  stop_desktop
  exec {desktop}< <(exec python3 tests/harness/Desktop.py start --screen 1024x768x24 --black --window-manager "$@")
  desktop_pid=$!
  read -r -u "$desktop" DISPLAY || { echo "no display" >&2; exit 1; }
  bus=
  if [ "${1:-}" = --accessibility-bus ]; then
    read -r -u "$desktop" bus || { echo "no session bus" >&2; exit 1; }
  fi
}

# The programs' whole environment: nothing of the caller's session leaks in.
bench() {
  local name="$1"; shift
  echo
  echo "## $name"
  mkdir -p "$work/$name"
  env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 "$@"
}
run_bench() {
  local name="$1"; shift
  bench "$name" "$@" /usr/bin/python3 bench/StartupBench.py --timer "$timer" --scratch "$work/$name" --runs "$runs" \
    "${marks_args[@]}" "${bench_args[@]}"
}

echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, $(date -u +%F)"

if wants x11; then
  start_desktop
  bench_args=("$name=$program" "floor=$floor")
  run_bench x11
fi

if wants ru; then
  start_desktop
  bench_args=(--floor floor-ru --floor "$name-ru-untranslated" "$name-ru=LANG=ru_RU.UTF-8 $program"
    "$name-ru-untranslated=LANG=ru_RU.UTF-8 LC_MESSAGES=C $program"
    "floor-ru=LANG=ru_RU.UTF-8 $floor")
  run_bench ru
fi

if wants a11y; then
  start_desktop --accessibility-bus
  # What a screen reader sets when it starts; toolkits read it at start-up.
  env -i DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true \
    >/dev/null
  bench_args=("$name=$program" "floor=$floor")
  run_bench a11y DBUS_SESSION_BUS_ADDRESS="$bus"
fi

if wants cold; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "cold: skipped, dropping the page cache needs root" >&2
  else
    start_desktop
    bench_args=(--before 'sync; echo 3 > /proc/sys/vm/drop_caches' "$name=$program" "floor=$floor")
    run_bench cold
  fi
fi

if wants wine; then
  start_desktop
  export DISPLAY
  # The prefix is made on first use; then a program that waits on a pipe we
  # never write to holds Wine's server, and the desktop process the first
  # window starts, open between runs.
  tests/win32/wine-run.sh cmd.exe /c exit >/dev/null 2>&1
  wine_env=(WINEPREFIX="$QW_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=")
  # A user's desktop has a window manager, openbox here: Wine hands it the
  # windows, as it does there, where the test prefixes keep them unmanaged.
  env "${wine_env[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d Y /f >/dev/null 2>&1
  WINEPREFIX="$QW_WINEPREFIX" wineserver -w
  exec {hold}> >(exec env "${wine_env[@]}" wine cmd.exe /q /k >/dev/null 2>&1)
  hold_pid=$!
  exe="$PWD/$windows/stripped/$name.exe"
  floor_exe="$PWD/$windows/stripped/StartupFloorWin32.exe"
  if [ "$count_calls" = 1 ]; then
    echo
    echo "## Win32 calls before the message loop in a relay trace (WINEDEBUG=+relay): by the exe itself / by any module"
    echo "| program | SetWindowPos | CreateFontW |"
    echo "|---|---|---|"
    for who in "$name" floor; do
      target="$exe"
      [ "$who" = floor ] && target="$floor_exe"
      bench "relay-$who" "${wine_env[@]}" WINEDEBUG=+relay \
        "$timer" --save "$work/relay-$who/image" --settle 500 --timeout 120 --stderr "$work/relay-$who/trace" \
        -- /usr/bin/wine "$target" >/dev/null
      read -r position font < <(python3 bench/RelayCalls.py "$work/relay-$who/trace" "$target" \
        user32.SetWindowPos gdi32.CreateFontW)
      echo "| $who | $position | $font |"
    done
  else
    bench_args=("$name.exe=/usr/bin/wine $exe" "floor=/usr/bin/wine $floor_exe")
    [ "$marks" = 1 ] && bench_args=(--marks-drive Z: "${bench_args[@]}")
    run_bench wine "${wine_env[@]}"
  fi
fi
