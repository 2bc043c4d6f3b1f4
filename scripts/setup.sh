#!/usr/bin/env bash
# Installs what is missing, on Debian 12 or 13 as root (or with sudo on the
# PATH).
#   setup.sh          what building and every test need on this machine
#   setup.sh run      only what building and running the calculator need
#   setup.sh linux    what the Linux suites need (scripts/test-linux.sh): all
#                     a root of the other release holds (scripts/debian-root.sh)
#   setup.sh release  what building the release files needs (scripts/release.sh)
#   setup.sh release-13  what building and checking the armhf package for Debian
#                     13 needs, which the release builds in a Debian 13 root
#   setup.sh web      what the wasm32 build and the browser edition need
#                     (scripts/test-web-digits.sh, scripts/test-web.sh), and the
#                     Debian sources scripts/wasm-libs.sh builds for it
#   setup.sh windows  what the Windows suites need (scripts/test-windows.sh
#                     --suites), which also run in the root of the other release
#   setup.sh check MODE...  lists what those modes would install; fails if anything
set -euo pipefail

run_packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev libgl-dev librsvg2-bin
  qt6-wayland qt6-translations-l10n fonts-liberation2
)
linux_packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
  libmpfr-dev libgmp-dev
  locales
  xvfb xauth xdotool x11-utils xclip openbox
  weston
  python3 clang libclang-rt-dev clang-format git
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi imagemagick
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4
  desktop-file-utils appstream lintian dpkg-dev file wmctrl python3-xlib binutils
)
release_packages=(
  cmake ninja-build g++ make pkg-config qt6-base-dev libgl-dev librsvg2-bin dpkg-dev file python3 git
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wixl msitools
  # The Windows files signed when a certificate is given: on a Debian 13
  # machine in the Debian 12 root.
  osslsigncode
  # The arm64 and armhf packages: the target's Qt, the host's moc and rcc.
  qt6-base-dev-tools g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
  qt6-base-dev:arm64 libgl-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64
  qt6-base-dev:armhf libgl-dev:armhf libmpfr-dev:armhf libgmp-dev:armhf
)
# On Debian 13 the armhf package is built again, against that release's
# 64-bit time_t Qt; its program is started in an emulated root.
release_13_packages=(
  cmake ninja-build g++ make pkg-config qt6-base-dev librsvg2-bin dpkg-dev file python3 git lintian
  qt6-base-dev-tools g++-arm-linux-gnueabihf
  qt6-base-dev:armhf libgl-dev:armhf libmpfr-dev:armhf libgmp-dev:armhf
)
# emscripten and node for the wasm32 build; the sources of the installed
# GMP, MPFR and Google Benchmark are what scripts/wasm-libs.sh builds for
# wasm32, and the native benchmarks are run beside it. The page is driven in
# Debian's browsers, read through AT-SPI and by Orca (in Russian) on a
# private desktop; npm's
# packages for its suite come from the registry (tests/web/package-lock.json).
web_packages=(
  cmake ninja-build g++ make python3 dpkg-dev emscripten nodejs googletest
  libgmp-dev libmpfr-dev libbenchmark-dev
  chromium firefox-esr fonts-liberation2
  xvfb xauth xdotool x11-utils openbox dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4 locales
)
# The Windows suites under Wine (scripts/test-windows.sh); 32-bit Wine runs
# the i686 build. Each loader with its preloader, which reserves Wine's fixed
# addresses before Linux places the heap there. The exact reference they are
# checked against is built for the machine: GMP has no mingw-w64 build.
windows_packages=(
  cmake ninja-build make g++ libgmp-dev g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest
  wine wine64 wine32:i386 wine64-preloader wine32-preloader:i386 xvfb openbox python3 locales
)
# The Windows release files' tests and their signing test, the roots of the
# other release and Debian's installation tester, all installed before the
# test command's parts start side by side, each of which would wait for apt.
machine_packages=(
  "${windows_packages[@]}"
  debootstrap iproute2 piuparts
  openssl
  # The ARM builds' suites under qemu (scripts/test-arm.sh).
  qemu-user-static libc6:arm64 libc6:armhf
  qt6-base-private-dev:arm64 qt6-wayland:arm64 qt6-base-private-dev:armhf qt6-wayland:armhf
)

source "$(dirname "$0")/Packages.sh"
packages_of() {
  case "$1" in
    run) echo "${run_packages[@]}" ;;
    linux) echo "${linux_packages[@]}" ;;
    release) echo "${release_packages[@]}" ;;
    release-13) echo "${release_13_packages[@]}" ;;
    web) echo "${web_packages[@]}" ;;
    windows) echo "${windows_packages[@]}" ;;
    all) echo "${linux_packages[@]}" "${release_packages[@]}" "${web_packages[@]}" "${machine_packages[@]}" ;;
    *) echo "usage: setup.sh [run|linux|release|release-13|web|windows|check MODE...]" >&2; exit 2 ;;
  esac
}
mode="${1:-all}"
case "$mode" in
  check)
    shift
    wanted=()
    for m in "$@"; do read -ra more <<<"$(packages_of "$m")"; wanted+=("${more[@]}"); done
    missing="$(missing_packages "${wanted[@]}")"
    [[ " $* " != *" run "* && " $* " != *" release"* ]] && ! has_ru_locale && missing+=" ru_RU.UTF-8"
    [ -z "${missing//[[:space:]]/}" ] || { echo $missing; exit 1; }
    ;;
  *)
    read -ra wanted <<<"$(packages_of "$mode")"
    install_missing "${wanted[@]}"
    # The presets build with Ninja: a tree the Makefiles generator made
    # before would refuse to configure. Its cache goes, its outputs stay.
    build="$(dirname "$0")/../build"
    while IFS= read -r -d '' cache; do
      grep -qx 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$cache" || continue
      rm -rf "$cache" "$(dirname "$cache")/CMakeFiles"
    done < <(find "$build" -maxdepth 6 -name CMakeCache.txt -print0 2>/dev/null)
    case "$mode" in run | release*) ;; *) ensure_ru_locale ;; esac
    ;;
esac
