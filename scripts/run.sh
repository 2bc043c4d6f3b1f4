#!/usr/bin/env bash
# Builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)"
exec "build/release/app/$(cat build/release/ProgramName)"
