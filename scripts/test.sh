#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and
# runs every test, the Windows builds' under Wine too. No display is needed:
# the suites use Qt's offscreen platform or start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The house style is .clang-format, which clang-format 14 (Debian 12) and 19
# (Debian 13) both keep.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
cmake --preset test >/dev/null
cmake --build build/test -j "$(nproc)"
# The release files, built twice from this commit: the same bytes both times.
# The first build's files stay for the package test.
bash tests/package/ReproducibleTest.sh --keep build/tested-release
# The Debian package that ships: installed, started, removed. It waits for any
# other package test on this machine.
bash tests/package/PackageTest.sh build/tested-release/*_amd64.deb
# The Windows builds, their suites and, under Wine, the shipped Windows files
# the reproducibility test kept.
QW_TESTED_RELEASE=build/tested-release bash scripts/test-windows.sh
# Each fuzz target for a bounded time; scripts/fuzz.sh --seconds N runs longer.
bash scripts/fuzz.sh --seconds 20
# Last, so that its summary closes the run.
# Each test carries its own timeout.
ctest --test-dir build/test --output-on-failure --no-tests=error -j "$(nproc)"
