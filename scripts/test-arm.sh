#!/usr/bin/env bash
# The calculation on ARM Linux, where long double is not the x87 format:
# cross-builds the no-GUI presets linux-aarch64 and linux-armhf, runs every
# suite of theirs under qemu (the calculation suites, the corpus replay, the
# fuzz regressions), then the differential against the exact reference with
# --cases N inputs per separator (100,000 unless told), under the C and
# ru_RU.UTF-8 locales.
#   bash scripts/test-arm.sh
#   bash scripts/test-arm.sh --cases 1000000 --arch armhf
set -euo pipefail
cd "$(dirname "$0")/.."

cases=100000
arches="aarch64 armhf"
while [ $# -gt 0 ]; do
  case "$1" in
    --cases) cases="${2:?--cases needs a number}"; shift 2 ;;
    --arch) arches="${2:?--arch needs aarch64 or armhf}"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$cases" in ''|*[!0-9]*) echo "--cases takes a whole number" >&2; exit 2 ;; esac

source scripts/Packages.sh
install_missing cmake googletest qemu-user-static \
  g++-aarch64-linux-gnu libmpfr-dev:arm64 libgmp-dev:arm64 \
  g++-arm-linux-gnueabihf libmpfr-dev:armhf libgmp-dev:armhf
ensure_ru_locale

failed=0
for arch in $arches; do
  case "$arch" in
    aarch64) qemu=(qemu-aarch64-static -L /usr/aarch64-linux-gnu) ;;
    armhf) qemu=(qemu-arm-static -L /usr/arm-linux-gnueabihf) ;;
    *) echo "unknown architecture: $arch" >&2; exit 2 ;;
  esac
  build="build/linux-$arch"
  cmake --preset "linux-$arch" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  if ctest --test-dir "$build" -j "$(nproc)" --output-on-failure >"$build/ctest.log" 2>&1; then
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
exit "$failed"
