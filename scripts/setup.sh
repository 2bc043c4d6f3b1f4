#!/usr/bin/env bash
# Installs what is missing, on Debian 12 as root (or with sudo on the PATH).
#   setup.sh        what building and every test need
#   setup.sh run    only what building and running the calculator need
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev librsvg2-bin
  qt6-wayland qt6-translations-l10n fonts-liberation2
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
  libmpfr-dev libgmp-dev
  locales
  xvfb xauth xdotool x11-utils xclip openbox
  weston
  python3 clang libclang-rt-14-dev clang-format
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi imagemagick
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4
  desktop-file-utils appstream lintian dpkg-dev file wmctrl python3-xlib binutils
)

source "$(dirname "$0")/Packages.sh"
case "${1:-}" in
  run) install_missing "${run_packages[@]}" ;;
  "")
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    ensure_ru_locale
    ;;
  *) echo "usage: setup.sh [run]" >&2; exit 2 ;;
esac
