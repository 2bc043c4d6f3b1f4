#!/usr/bin/env bash
# Builds Consumer.cpp as an outside program would: CXX SOURCE_ROOT LIBS...
# QW_EMULATOR, when set, runs the program (a cross build's, under qemu).
set -euo pipefail
cxx="$1" root="$2"
shift 2
# An option CMake left empty is no argument.
args=()
for a in "$@"; do [ -n "$a" ] && args+=("$a"); done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$cxx" -std=c++20 -Wall -Wextra -Werror -I"$root" "$root/tests/consumer/Consumer.cpp" "${args[@]}" -o "$work/consumer"
# An emulator's command line is words: split on purpose.
# shellcheck disable=SC2086
${QW_EMULATOR:-} "$work/consumer"
