#!/usr/bin/env bash
# Cross-builds the Windows program for i686 and x86-64 with mingw-w64 and runs
# the tests of each under Wine, on an Xvfb display of its own.
#   --repeat N      each case N times in a row, stopping at its first failure
#   --suites        the suites alone, without the release files' tests
#   --arch ARCH     only the build for ARCH, i686 or x86_64 (both unless given)
#   --tests REGEX   only the cases whose ctest names match REGEX (ctest -R)
# A failing step does not stop the next: the script says at the end which
# failed, and fails then.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=
suites_only=
targets=(i686 x86_64)
tests=
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat) repeat="${2:?--repeat needs a count}"; shift 2 ;;
    --suites) suites_only=1; shift ;;
    --arch)
      case "${2:-}" in i686 | x86_64) targets=("$2") ;; *) echo "--arch takes i686 or x86_64" >&2; exit 2 ;; esac
      shift 2 ;;
    --tests) tests="${2:?--tests needs a regular expression}"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$repeat" in *[!0-9]*) echo "--repeat takes a whole number" >&2; exit 2 ;; esac

bash scripts/setup.sh windows

# SIGINT has the Wine server end every program of its session with it.
wine_pid=
holder_pid=
feeder_pid=
wine_stop() {
  if [ -n "$feeder_pid" ]; then
    kill "$feeder_pid" 2>/dev/null || true
    wait "$feeder_pid" 2>/dev/null || true
    timeout 10 tail --pid="$holder_pid" -f /dev/null || true
  fi
  if [ -n "$wine_pid" ]; then
    kill -INT "$wine_pid" 2>/dev/null || true
    wait "$wine_pid" 2>/dev/null || true
  fi
  [ -z "$holder_pid" ] || wait "$holder_pid" 2>/dev/null || true
  wine_pid= holder_pid= feeder_pid=
}

# A display for the windows, with no window manager; the one prefix is made
# before anything runs in it.
work="$(mktemp -d)"
exec {desktop}< <(exec python3 tests/harness/Desktop.py start --screen 1280x1024x24)
desktop_pid=$!
source tests/win32/WineSession.sh
# The suites' prefixes stay for the next run; their servers' folders do not.
trap 'wine_stop
  for prefix in ${QW_WINEPREFIX:+"$QW_WINEPREFIX"} "${build:-build}"/windows-*/wine-prefix-*; do
    [ ! -d "$prefix" ] || wine_remove_server_dir "$prefix"
  done
  kill "$desktop_pid" 2>/dev/null || true; wait "$desktop_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
read -r -u "$desktop" DISPLAY || { echo "no display for Wine" >&2; exit 1; }
export DISPLAY
build="${QW_BUILD_ROOT:-build}"
export QW_WINEPREFIX="${QW_WINEPREFIX:-$(realpath -m "$build")/wine-prefix}"
mkdir -p "$build"
tests/win32/wine-run.sh cmd /c exit >/dev/null 2>&1

# One Wine session for the whole run, so that no test pays for starting one;
# the server of the set-up above is gone first.
timeout 60 env WINEPREFIX="$QW_WINEPREFIX" wineserver -w
WINEPREFIX="$QW_WINEPREFIX" wineserver -f -p >"$work/wineserver.log" 2>&1 &
wine_pid=$!
# The session's own programs (services, the desktop) start here, so that they
# hold this log open and not the output of the first test ctest runs.
tests/win32/wine-run.sh cmd /c exit >"$work/wine-session.log" 2>&1
if ! kill -0 "$wine_pid" 2>/dev/null; then
  echo "the Wine session did not start: $(cat "$work/wineserver.log")" >&2
  exit 1
fi
# The desktop process ends a few seconds after the last program on it; the
# next window test would start it again and wait for it to end (ctest waits
# for every process holding the test's output). A shell reading a pipe that
# stays open until the end holds it up.
mkfifo "$work/holder"
sleep infinity >"$work/holder" &
feeder_pid=$!
tests/win32/wine-run.sh cmd <"$work/holder" >>"$work/wine-session.log" 2>&1 &
holder_pid=$!

failed=()
check() { "$@" || failed+=("$*"); }
build_target() {
  cmake --preset "windows-$1" -B "$build/windows-$1" >/dev/null && cmake --build "$build/windows-$1" -j "$(nproc)"
}
for target in "${targets[@]}"; do
  echo "== $target"
  # A build that failed has no suites to run.
  build_target "$target" || { failed+=("the $target build"); continue; }
  check ctest --test-dir "$build/windows-$target" --output-on-failure --no-tests=error -j "$(nproc)" --timeout 300 \
    ${repeat:+--repeat until-fail:"$repeat"} ${tests:+-R "$tests"}
done
# The release files' tests drive both builds' test programs.
if [ -z "$suites_only" ] && [ -z "$tests" ] && [ ${#targets[@]} -eq 2 ]; then
  # The release files themselves: each zip's exe and each installer, on this
  # display; those of QW_TESTED_RELEASE when the caller has made them already.
  check bash tests/package/WindowsReleaseTest.sh "$build" ${QW_TESTED_RELEASE:+"$QW_TESTED_RELEASE"}
  # Signed with a throwaway certificate: verified, started and installed.
  check bash tests/package/SigningTest.sh "$build"
fi
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
