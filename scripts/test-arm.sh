#!/usr/bin/env bash
# The program on ARM Linux, where long double is not the x87 format:
# cross-builds the presets linux-aarch64-gui and linux-armhf-gui against
# Debian's multiarch Qt and runs every suite of theirs under qemu: the
# calculation suites, the corpus replay, the fuzz regressions, the Qt suites
# on the offscreen platform, and the real window on Xvfb, weston and through
# the accessibility bus (the e2e and a11y suites, which start the program
# through the emulator). Then the differential against the exact reference
# with --cases N inputs per separator (100,000 unless told), under the C and
# ru_RU.UTF-8 locales. --no-gui builds the presets without the window
# (linux-aarch64, linux-armhf) instead. With QW_TESTED_RELEASE naming the
# release files, their arm64 and armhf packages are installed by apt in
# emulated Debian 12 and 13 roots of their architecture and their programs
# driven on Xvfb there (tests/package/ArmPackageTest.sh).
#   bash scripts/test-arm.sh
#   bash scripts/test-arm.sh --cases 1000000 --arch armhf
set -euo pipefail
cd "$(dirname "$0")/.."

cases=100000
arches="aarch64 armhf"
gui=1
while [ $# -gt 0 ]; do
  case "$1" in
    --cases) cases="${2:?--cases needs a number}"; shift 2 ;;
    --arch) arches="${2:?--arch needs aarch64 or armhf}"; shift 2 ;;
    --no-gui) gui=0; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$cases" in ''|*[!0-9]*) echo "--cases takes a whole number" >&2; exit 2 ;; esac

source scripts/Packages.sh
packages=(cmake ninja-build googletest qemu-user-static)
for arch in $arches; do
  case "$arch" in
    aarch64) packages+=(g++-aarch64-linux-gnu libc6:arm64 libmpfr-dev:arm64 libgmp-dev:arm64) ;;
    armhf) packages+=(g++-arm-linux-gnueabihf libc6:armhf libmpfr-dev:armhf libgmp-dev:armhf) ;;
  esac
  if [ "$gui" = 1 ]; then
    # The target's Qt and what the program links; the host's moc and rcc.
    case "$arch" in aarch64) a=arm64 ;; armhf) a=armhf ;; esac
    packages+=(qt6-base-dev:$a qt6-base-private-dev:$a libgl-dev:$a qt6-wayland:$a)
  fi
done
if [ "$gui" = 1 ]; then
  # The window suites' desktop, as scripts/setup.sh lists it for the Linux suites.
  packages+=(qt6-base-dev-tools librsvg2-bin fonts-liberation2 qt6-translations-l10n
    xvfb xauth xdotool x11-utils xclip openbox weston wmctrl imagemagick python3 python3-xlib
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4)
fi
install_missing "${packages[@]}"
ensure_ru_locale

failed=0
for arch in $arches; do
  case "$arch" in
    aarch64) qemu=(qemu-aarch64-static -L /) ;;
    armhf) qemu=(qemu-arm-static -L /) ;;
    *) echo "unknown architecture: $arch" >&2; exit 2 ;;
  esac
  preset="linux-$arch"
  [ "$gui" = 0 ] || preset="$preset-gui"
  build="build/$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  if ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --no-tests=error >"$build/ctest.log" 2>&1; then
    echo "$arch: $(grep -E 'tests passed' "$build/ctest.log")"
  else
    failed=1
    echo "$arch: FAILED: $(grep -E 'tests passed|tests failed' "$build/ctest.log"); see $build/ctest.log" >&2
  fi
  for loc in C ru_RU.UTF-8; do
    log="$build/differential-$loc.log"
    start=$(date +%s)
    rc=0
    env LC_ALL="$loc" QW_DIFF_CASES="$cases" "${qemu[@]}" "$build/tests/QuarterWaveDifferentialTest" >"$log" 2>&1 || rc=$?
    for sep in Comma Point; do
      if grep -q "^\[       OK \] Separators/QuarterWaveDifferentialTest.AgreesWithExactReference/$sep" "$log"; then
        echo "$arch $loc $sep: 0 of $cases inputs differ"
      else
        failed=1
        echo "$arch $loc $sep: FAILED; see $log" >&2
      fi
    done
    echo "$arch $loc: $(($(date +%s) - start)) s for both separators (exit $rc)"
    [ "$rc" -eq 0 ] || failed=1
  done
done
# The packages too, when the caller has built the release files
# (QW_TESTED_RELEASE, as for scripts/test-windows.sh): installed by apt in
# emulated roots of each release and started there. QW_ARM_INSTALLED names
# the installs made beforehand (ArmPackageTest.sh install), where this runs
# without the network.
if [ -n "${QW_TESTED_RELEASE:-}" ] && [ "$gui" = 1 ]; then
  layout="build/linux-$(set -- $arches; echo "$1")-gui/tests/emulated/DfmLayout"
  if [ -n "${QW_ARM_INSTALLED:-}" ]; then
    bash tests/package/ArmPackageTest.sh run "$QW_ARM_INSTALLED" "$layout" || failed=1
  else
    bash tests/package/ArmPackageTest.sh "$QW_TESTED_RELEASE" "$layout" || failed=1
  fi
fi
exit "$failed"
