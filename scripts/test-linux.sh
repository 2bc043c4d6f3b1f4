#!/usr/bin/env bash
# The Linux half of the test command, on this machine's release: the house
# formatting, the guide's references, the sanitizer build and every suite of
# it, the Debian package installed, started and removed, the calculation's
# suites on the software extended type, and each fuzz target for a bounded
# time.
#
#   test-linux.sh DEB
#
# DEB is the release's Debian package (tests/package/PackageTest.sh).
# QW_BUILD_ROOT (build unless set) holds the build trees, so that a root of
# another release builds beside this machine's trees in the same clone.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: $0 DEB" >&2; exit 2; }
deb="$1"
build="${QW_BUILD_ROOT:-build}"
. /etc/os-release
# This machine's own Qt: the ARM ones may be installed beside it.
echo "== Debian $VERSION_ID: Qt $(dpkg-query -W -f='${Version}' "qt6-base-dev:$(dpkg --print-architecture)"), $(g++ --version | head -1)"

bash scripts/setup.sh linux
# The house style is .clang-format, which clang-format 14 (Debian 12) and 19
# (Debian 13) both keep.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# Every file, line and name the README and the pages of docs/ point at is
# still in the tree, and the README names every page.
python3 scripts/check-docs.py
cmake --preset test -B "$build/test" >/dev/null
cmake --build "$build/test" -j "$(nproc)"
# The checks below run whatever an earlier one found, so that one failure does
# not hide the next; the part fails if any did.
failed=()
check() { "$@" || failed+=("$*"); }
# The Debian package that ships: installed, started, one calculation, removed.
# It waits for any other package test on this machine.
check bash tests/package/PackageTest.sh "$deb"
# The calculation on the layer's software extended type, which ARM builds use,
# with this machine's compiler: the same suites must give the same answers.
soft_extended() {
  cmake --preset soft-extended -B "$build/soft-extended" >/dev/null &&
    cmake --build "$build/soft-extended" -j "$(nproc)"
}
check soft_extended
check ctest --test-dir "$build/soft-extended" --output-on-failure --no-tests=error -j "$(nproc)"
# Each fuzz target for a bounded time; scripts/fuzz.sh --seconds N runs longer.
check env QW_BUILD_ROOT="$build" bash scripts/fuzz.sh --seconds 20
# Last, so that its summary closes the part. Each test carries its own timeout.
check ctest --test-dir "$build/test" --output-on-failure --no-tests=error -j "$(nproc)"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
