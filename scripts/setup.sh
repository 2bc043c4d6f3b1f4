#!/usr/bin/env bash
# Installs what building, running and testing need, and only what is missing.
# Debian 12, as root (or with sudo on the PATH).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
  libmpfr-dev libgmp-dev
  locales
  xvfb xauth xdotool x11-utils xclip openbox
  weston qt6-wayland qt6-translations-l10n
  fonts-liberation2
  python3 clang libclang-rt-14-dev clang-format
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi imagemagick
  librsvg2-bin desktop-file-utils appstream lintian dpkg-dev file wmctrl python3-xlib binutils
)

source "$(dirname "$0")/Packages.sh"
install_missing "${packages[@]}"
ensure_ru_locale
