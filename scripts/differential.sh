#!/usr/bin/env bash
# Checks the calculation against the exact reference on many generated
# inputs: a Release build in build/differential, --cases N per separator
# (1,000,000 unless told), both separators, under the C and ru_RU.UTF-8 locales.
#   bash scripts/differential.sh
#   bash scripts/differential.sh --cases 5000000 --locales C
set -euo pipefail
cd "$(dirname "$0")/.."

cases=1000000
locales="C ru_RU.UTF-8"
while [ $# -gt 0 ]; do
  case "$1" in
    --cases) cases="${2:?--cases needs a number}"; shift 2 ;;
    --locales) locales="${2:?--locales needs a list}"; shift 2 ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$cases" in ''|*[!0-9]*) echo "--cases takes a whole number" >&2; exit 2 ;; esac

bash scripts/setup.sh linux
build=build/differential
cmake --preset differential >/dev/null
cmake --build "$build" -j "$(nproc)" --target QuarterWaveDifferentialTest

failed=0
for loc in $locales; do
  log="$build/differential-$loc.log"
  start=$(date +%s)
  rc=0
  env LC_ALL="$loc" QW_DIFF_CASES="$cases" "$build/tests/QuarterWaveDifferentialTest" >"$log" 2>&1 || rc=$?
  took=$(($(date +%s) - start))
  for sep in Comma Point; do
    if grep -q "^\[       OK \] Separators/QuarterWaveDifferentialTest.AgreesWithExactReference/$sep" "$log"; then
      echo "$loc $sep: 0 of $cases inputs differ"
    else
      failed=1
      line=$(grep -A200 "AgreesWithExactReference/$sep\$" "$log" | grep -m1 'inputs differ from the reference' || true)
      echo "$loc $sep: FAILED: ${line:-no count; see $log}" >&2
    fi
  done
  echo "$loc: ${took} s for both separators (exit $rc)"
  [ "$rc" -eq 0 ] || failed=1
done
exit "$failed"
