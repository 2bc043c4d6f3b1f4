#!/usr/bin/env bash
# PeImports.py against a second reader: each import objdump -p lists, the
# DLL from its "DLL Name:" line and the function as the last word of each
# entry under it, which every binutils release so far prints last.
#   PeImportsAgree.sh OBJDUMP EXE
set -euo pipefail
objdump="$1"
exe="$2"
ours="$(python3 "$(dirname "$0")/PeImports.py" "$exe" | sort)"
theirs="$("$objdump" -p "$exe" | awk '
  /^[ \t]*DLL Name:/ { dll = tolower($3); next }
  /^$/ { dll = "" }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && NF >= 3 { print dll, $NF }' | sort)"
[ -n "$ours" ] || { echo "FAIL: PeImports.py read no imports from $exe"; exit 1; }
if [ "$ours" != "$theirs" ]; then
  echo "FAIL: PeImports.py and objdump differ on $exe (< ours, > objdump's):"
  diff <(echo "$ours") <(echo "$theirs") || true
  exit 1
fi
echo "$(basename "$exe"): the same $(wc -l <<<"$ours") imports"
