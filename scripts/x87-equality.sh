#!/usr/bin/env bash
# Holds the software Extended against the x87 unit on many operands: an
# optimised build in build/soft-extended-release, --cases N operand pairs
# each for multiply, divide and the store to double (10,000,000 unless
# told), and N / 10 texts read. Prints the count and time per operation.
# --impl integer holds the integer arithmetic instead of MPFR's, in
# build/soft-extended-release-integer.
#   bash scripts/x87-equality.sh
#   bash scripts/x87-equality.sh --cases 1000000 --impl integer
set -euo pipefail
cd "$(dirname "$0")/.."

cases=10000000
impl=mpfr
while [ $# -gt 0 ]; do
  case "$1" in
    --cases) cases="${2:?--cases needs a number}"; shift 2 ;;
    --impl) impl="${2:?--impl needs mpfr or integer}"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$cases" in ''|*[!0-9]*) echo "--cases takes a whole number" >&2; exit 2 ;; esac
case "$impl" in mpfr|integer) ;; *) echo "--impl takes mpfr or integer" >&2; exit 2 ;; esac

bash scripts/setup.sh
build=build/soft-extended-release
[ "$impl" = mpfr ] || build="$build-$impl"
cmake --preset soft-extended-release -B "$build" -DQW_EXTENDED_IMPL="$impl" >/dev/null
cmake --build "$build" -j "$(nproc)" --target ExtendedHardwareTest

# The four operations side by side, each its own process.
log="$build/x87-equality"
pids=()
for test in Multiply Divide StoreToDouble ReadText; do
  QW_X87_CASES="$cases" "$build/tests/ExtendedHardwareTest" --gtest_filter="ExtendedHardware.$test" \
    >"$log-$test.log" 2>&1 &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for test in Multiply Divide StoreToDouble ReadText; do
  grep -E '^[a-z]+: [0-9]+ checked' "$log-$test.log" || { echo "$test: no count; see $log-$test.log" >&2; failed=1; }
done
exit "$failed"
