#!/usr/bin/env bash
# Cross-builds the Windows program for i686 and x86-64 with mingw-w64 and runs
# the tests of each under Wine, on an Xvfb display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/Packages.sh
# 32-bit Wine runs the i686 build.
install_missing cmake make g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine64 wine32:i386 xvfb locales
ensure_ru_locale

# A display for the windows; the one prefix is made before anything runs in it.
# -displayfd lets the server take the first free number, so parallel runs never collide.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' < "$display_file")"
build="${QW_BUILD_ROOT:-build}"
export QW_WINEPREFIX="${QW_WINEPREFIX:-$(realpath -m "$build")/wine-prefix}"
mkdir -p "$build"
tests/win32/wine-run.sh cmd /c exit >/dev/null 2>&1

for target in i686 x86_64; do
  echo "== $target"
  cmake --preset "windows-$target" -B "$build/windows-$target" >/dev/null
  cmake --build "$build/windows-$target" -j "$(nproc)"
  ctest --test-dir "$build/windows-$target" --output-on-failure -j "$(nproc)" --timeout 300
done
