#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh linux
cmake --preset bench >/dev/null
cmake --build build/bench -j "$(nproc)" --target QuarterWaveBench
build/bench/bench/QuarterWaveBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
