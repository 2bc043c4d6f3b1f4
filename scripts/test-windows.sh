#!/usr/bin/env bash
# Cross-builds the Windows program for i686 and x86-64 with mingw-w64 and runs
# the tests of each under Wine, on an Xvfb display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(cmake make g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine64 wine32:i386 xvfb locales)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # 32-bit Wine runs the i686 build.
  dpkg --print-foreign-architectures | grep -qx i386 || sudo_if_needed dpkg --add-architecture i386
  sudo_if_needed apt-get update -qq
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  sudo_if_needed localedef -i ru_RU -c -f UTF-8 -A /usr/share/locale/locale.alias ru_RU.UTF-8
fi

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
  cmake -S . -B "$build/windows-$target" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$target.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/windows-$target" -j "$(nproc)"
  ctest --test-dir "$build/windows-$target" --output-on-failure -j "$(nproc)" --timeout 300
done
