#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them: the calculation and
# its conversions per call, then a click in the real window on Qt's offscreen
# platform. Each is repeated 5 times and reported as mean, median and spread.
# Arguments go to both programs, e.g. --benchmark_filter=StrToFloat.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh linux
cmake --preset bench >/dev/null
cmake --build build/bench -j "$(nproc)" --target QuarterWaveBench ClickBench
for bench in QuarterWaveBench ClickBench; do
  build/bench/bench/$bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
