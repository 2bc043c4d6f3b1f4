#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address + undefined sanitizers) in
# build/fuzz (under QW_BUILD_ROOT, build unless set) and runs them side by side, each for --seconds N (20 unless told).
# Exits non-zero when any target finds a failing input; it is kept under
# build/fuzz/run/<target>/artifacts/. New inputs go to a corpus under
# build/fuzz/run/, so the seeds in tests/fuzz/corpus/ stay as they are and a
# later run goes on from what earlier ones found.
#   bash scripts/fuzz.sh                      # 20 s each
#   bash scripts/fuzz.sh --seconds 3600       # an hour each
#   bash scripts/fuzz.sh --seconds 60 Cp1251Fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --seconds=*) seconds="${1#--seconds=}"; shift ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
case "$seconds" in ''|*[!0-9]*) echo "--seconds takes a whole number" >&2; exit 2 ;; esac
declare -A corpus=(
  [NumberReaderFuzz]=number
  [CalcQuarterWaveFuzz]=calc
  [Cp1251Fuzz]=cp1251
  [DfmReaderFuzz]=dfm
  [ExtendedIntegerFuzz]=extended
)
[ ${#targets[@]} -gt 0 ] || targets=(NumberReaderFuzz CalcQuarterWaveFuzz Cp1251Fuzz DfmReaderFuzz ExtendedIntegerFuzz)
for t in "${targets[@]}"; do
  [ -n "${corpus[$t]:-}" ] || { echo "unknown fuzz target: $t" >&2; exit 2; }
done

bash scripts/setup.sh linux
source scripts/Packages.sh
# libFuzzer's runtime comes with clang's compiler-rt package.
install_missing clang libclang-rt-dev

build="${QW_BUILD_ROOT:-build}/fuzz"
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

declare -A pids
for t in "${targets[@]}"; do
  work="$build/run/$t"
  mkdir -p "$work/corpus" "$work/artifacts"
  # The outer timeout only guards against a fuzzer that does not stop itself.
  timeout --kill-after=30 $((seconds + 300)) "$build/tests/$t" -max_total_time="$seconds" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "tests/fuzz/corpus/${corpus[$t]}" \
    >"$work/log" 2>&1 &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  work="$build/run/$t"
  rc=0
  wait "${pids[$t]}" || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  if [ "$rc" -eq 0 ]; then
    echo "$t: ${runs:-?} inputs in ${seconds} s, no failure"
  else
    failed=1
    echo "$t: FAILED (exit $rc) after ${runs:-?} inputs; log $work/log" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$work/log" | head -n 5 >&2 || true
  fi
done
exit "$failed"
