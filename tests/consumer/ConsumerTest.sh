#!/usr/bin/env bash
# Builds Consumer.cpp as an outside program would: CXX SOURCE_ROOT LIBS...
set -euo pipefail
cxx="$1" root="$2"
shift 2
# An option CMake left empty is no argument.
args=()
for a in "$@"; do [ -n "$a" ] && args+=("$a"); done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$cxx" -std=c++20 -Wall -Wextra -Werror -I"$root" "$root/tests/consumer/Consumer.cpp" "${args[@]}" -o "$work/consumer"
"$work/consumer"
