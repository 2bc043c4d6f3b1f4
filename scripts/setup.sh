#!/usr/bin/env bash
# Installs what is missing, on Debian 12 or 13 as root (or with sudo on the PATH).
#   setup.sh        what building and every test need
#   setup.sh run    only what building and running the calculator need
#   setup.sh check  lists what setup.sh would install; fails if anything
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
  python3 clang libclang-rt-dev clang-format git
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi imagemagick
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4
  desktop-file-utils appstream lintian dpkg-dev file wmctrl python3-xlib binutils
  # The release files (scripts/release.sh), which a Debian 13 machine builds in
  # a Debian 12 root.
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wixl msitools
)

source "$(dirname "$0")/Packages.sh"
case "${1:-}" in
  run) install_missing "${run_packages[@]}" ;;
  "")
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    ensure_ru_locale
    ;;
  check)
    missing="$(missing_packages "${run_packages[@]}" "${test_packages[@]}")"
    has_ru_locale || missing+=" ru_RU.UTF-8"
    [ -z "${missing// /}" ] || { echo $missing; exit 1; }
    ;;
  *) echo "usage: setup.sh [run|check]" >&2; exit 2 ;;
esac
