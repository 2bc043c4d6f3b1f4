#!/usr/bin/env bash
# The calculation built for wasm32 with the machine's emscripten, as the web
# page runs it, held to the digits of every other platform: with GMP, MPFR and
# Google Benchmark for wasm32 (built once into a cache, scripts/wasm-libs.sh),
# builds the preset web-test and, under node, runs the differential against
# the exact reference with --cases N generated inputs per separator (100,000
# unless told), the calculation's benchmark beside the native build's (the
# presets web-bench, bench-soft-extended and bench; --no-bench skips it), and
# last the run-time, calculation and reference suites and the fuzz corpus
# replay through ctest, whose summary closes the output. On Debian 12 and in
# a Debian 13 root alike:
#   bash scripts/test-web-digits.sh
#   bash scripts/debian-root.sh run 13 -- bash scripts/test-web-digits.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cases=100000
bench=1
while [ $# -gt 0 ]; do
  case "$1" in
    --cases) cases="${2:?--cases needs a number}"; shift 2 ;;
    --no-bench) bench=0; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$cases" in ''|*[!0-9]*) echo "--cases takes a whole number" >&2; exit 2 ;; esac

source scripts/Packages.sh
# The wasm libraries are built from the sources of the versions installed
# here, and the native benchmarks need their own.
install_missing cmake g++ make python3 dpkg-dev emscripten nodejs googletest \
  libgmp-dev libmpfr-dev libbenchmark-dev
jobs="${QW_JOBS:-$(nproc)}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
QW_WASM_PREFIX="$(bash scripts/wasm-libs.sh build)"
export QW_WASM_PREFIX
emscripten="$(emcc -dumpversion)"
node=(node)
node --no-experimental-fetch -e 0 2>/dev/null && node+=(--no-experimental-fetch)
echo "emscripten $emscripten, node $(node --version), $(cat "$QW_WASM_PREFIX/.ready")"

failed=0
build=build/web-test
cmake --preset web-test >/dev/null
cmake --build "$build" -j "$jobs"

# The differential: the module's digits against the exact reference, both
# separators; the wasm C library has no locale of its own, so one run.
log="$build/differential.log"
start=$(date +%s)
rc=0
QW_DIFF_CASES="$cases" "${node[@]}" "$build/tests/QuarterWaveDifferentialTest.js" >"$log" 2>&1 || rc=$?
for sep in Comma Point; do
  if grep -q "^\[       OK \] Separators/QuarterWaveDifferentialTest.AgreesWithExactReference/$sep" "$log"; then
    echo "wasm32 $sep: 0 of $cases inputs differ"
  else
    failed=1
    line=$(grep -A200 "AgreesWithExactReference/$sep\$" "$log" | grep -m1 'inputs differ from the reference' || true)
    echo "wasm32 $sep: FAILED: ${line:-no count; see $log}" >&2
  fi
done
echo "wasm32 differential: $(($(date +%s) - start)) s for both separators (exit $rc)"
[ "$rc" -eq 0 ] || failed=1

# The cost of a calculation: the module under node beside the native program
# with the same software Extended and with the x87.
if [ "$bench" = 1 ]; then
  cmake --preset web-bench >/dev/null
  cmake --build build/web-bench -j "$jobs" --target QuarterWaveBench
  for preset in bench-soft-extended bench; do
    cmake --preset "$preset" >/dev/null
    cmake --build "build/$preset" -j "$jobs" --target QuarterWaveBench
  done
  bench_args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
  echo "wasm32 under node (emscripten $emscripten):"
  "${node[@]}" build/web-bench/bench/QuarterWaveBench.js "${bench_args[@]}" 2>&1 | grep -E '_(median|stddev) '
  echo "native, software Extended:"
  build/bench-soft-extended/bench/QuarterWaveBench "${bench_args[@]}" 2>&1 | grep -E '_(median|stddev) '
  echo "native, x87:"
  build/bench/bench/QuarterWaveBench "${bench_args[@]}" 2>&1 | grep -E '_(median|stddev) '
fi

# The suites last, so that ctest's summary ends the output.
if ! ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$build/ctest.log" 2>&1; then
  failed=1
  grep -E -A3 '^The following tests FAILED' "$build/ctest.log" >&2 || tail -20 "$build/ctest.log" >&2
fi
grep -E 'tests passed|tests failed|Total Test time' "$build/ctest.log"
exit "$failed"
