#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and
# runs every test. Windows need no display: the tests use Qt's offscreen
# platform or start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The house style is .clang-format, as Debian 12's clang-format 14 reads it.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
cmake --preset test >/dev/null
cmake --build build/test -j "$(nproc)"
# The Debian package: built without sanitizers, installed, started, removed.
bash tests/package/PackageTest.sh
# The release files, built twice from this commit: the same bytes both times.
bash tests/package/ReproducibleTest.sh
# Each fuzz target for a bounded time; scripts/fuzz.sh --seconds N runs longer.
bash scripts/fuzz.sh --seconds 20
# Last, so that its summary closes the run.
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 600
