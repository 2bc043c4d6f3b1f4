#!/usr/bin/env bash
# The programs the ARM packages ship, as unpacked from them, driven on Xvfb
# under qemu as a user would (tests/e2e/ProgramE2E.py, both locales): the
# stripped, hardened build that the release holds, not the test build.
#
#   ArmPackageTest.sh DIST LAYOUT_TOOL
#
# DIST holds quarterwave_<version>_arm64.deb and _armhf.deb; LAYOUT_TOOL is a
# DfmLayout this machine can run.
set -euo pipefail
dist="$(realpath "${1:?usage: $0 DIST LAYOUT_TOOL}")"
layout="$(realpath "${2:?usage: $0 DIST LAYOUT_TOOL}")"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d /tmp/quarterwave-armpkg.XXXXXX)"
trap 'rm -rf "$work"' EXIT

failed=0
for row in "arm64 qemu-aarch64-static" "armhf qemu-arm-static"; do
  arch="${row%% *}" qemu="${row#* }"
  debs=("$dist"/quarterwave_*_"$arch".deb)
  [ -f "${debs[0]}" ] || { echo "$arch: no package in $dist" >&2; failed=1; continue; }
  dpkg-deb -x "${debs[0]}" "$work/$arch"
  # The same file name as the program, for the suite; the same process too,
  # so that the window's pid is the one the suite started.
  mkdir -p "$work/$arch-run"
  printf '#!/bin/sh\nexec %s -L / "%s" "$@"\n' "$qemu" "$work/$arch/usr/bin/quarterwave" >"$work/$arch-run/quarterwave"
  chmod +x "$work/$arch-run/quarterwave"
  for locale in C ru_RU.UTF-8; do
    if /usr/bin/python3 "$source_dir/tests/e2e/ProgramE2E.py" --binary "$work/$arch-run/quarterwave" \
      --layout "$layout" --locale "$locale" >"$work/$arch-$locale.log" 2>&1; then
      echo "$(basename "${debs[0]}") $locale: $(tail -1 "$work/$arch-$locale.log")"
    else
      failed=1
      echo "$(basename "${debs[0]}") $locale: FAILED" >&2
      cat "$work/$arch-$locale.log" >&2
    fi
  done
done
exit "$failed"
