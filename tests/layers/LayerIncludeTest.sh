#!/usr/bin/env bash
# What a target may include is what the targets it links publish. Compiles,
# with exactly calc's public include directories, one header of the run-time
# part (must compile) and one of the forms part (must fail, as a missing file:
# the calculation links no forms).
#   LayerIncludeTest.sh CXX "DIR;DIR..."
set -euo pipefail
cxx="$1"
IFS=';' read -r -a dirs <<<"$2"
flags=()
for d in "${dirs[@]}"; do [ -n "$d" ] && flags+=("-I$d"); done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
try() { printf '#include "%s"\nint main() {}\n' "$1" >"$work/t.cpp"; "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$work/t.cpp" 2>"$work/err"; }

try vcl/rtl/SysUtils.h || { echo "FAIL: calc cannot include the run-time part:"; cat "$work/err"; exit 1; }
try calc/QuarterWave.h || { echo "FAIL: calc cannot include its own header:"; cat "$work/err"; exit 1; }
if try vcl/forms/Forms.h; then
    echo "FAIL: calc sees the forms part"; exit 1
fi
# gcc's words, then clang's.
grep -qE "vcl/forms/Forms.h: No such file|'vcl/forms/Forms.h' file not found" "$work/err" || { echo "FAIL: not a missing file:"; cat "$work/err"; exit 1; }
echo "calc sees vcl/rtl and calc, not vcl/forms"
