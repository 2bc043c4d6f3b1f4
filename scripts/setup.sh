#!/usr/bin/env bash
# Installs what building, running and testing need, and only what is missing.
# Debian 12, as root (or with sudo on the PATH).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmpfr-dev libgmp-dev
  locales
  xvfb xauth xdotool x11-utils xclip openbox
  fonts-liberation2
  python3 clang libclang-rt-14-dev
  dbus-daemon dbus-bin at-spi2-core imagemagick
  librsvg2-bin desktop-file-utils appstream lintian dpkg-dev file wmctrl python3-xlib binutils
)

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_if_needed apt-get update -qq
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run once more under a Russian locale, where the C library's
# decimal point is ','.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "Generating the ru_RU.UTF-8 locale"
  sudo_if_needed localedef -i ru_RU -c -f UTF-8 -A /usr/share/locale/locale.alias ru_RU.UTF-8
fi
