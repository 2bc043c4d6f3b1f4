#!/bin/bash
# A compiler launcher for clang, which has no -fexec-charset=CP1251: a source
# compiled with that option has its text recoded to Windows-1251 beforehand
# and compiled from the copy, its own folder still searched for includes.
# Any other compilation runs as given.
set -euo pipefail
args=() recode=0 source=""
for arg in "$@"; do
  case "$arg" in
    -fexec-charset=CP1251) recode=1 ;;
    -finput-charset=UTF-8) ;;
    *) args+=("$arg") ;;
  esac
done
if [ "$recode" -eq 0 ]; then
  exec "$@"
fi
depfile=""
for i in "${!args[@]}"; do
  case "${args[$i]}" in
    *.cpp | *.cc | *.cxx) source="${args[$i]}"; index=$i ;;
    -MF) depfile="${args[$((i + 1))]}" ;;
  esac
done
[ -n "$source" ] || { echo "Cp1251Compile.sh: no source among the arguments" >&2; exit 1; }
copy="$(mktemp --suffix=".${source##*.}")"
trap 'rm -f "$copy"' EXIT
# The line marker names the original, in diagnostics and in __FILE__.
{ printf '#line 1 "%s"\n' "$source"; iconv -f UTF-8 -t CP1251 "$source"; } >"$copy"
args[index]="$copy"
"${args[@]}" -iquote "$(dirname "$source")" -Wno-invalid-source-encoding
# The build tool sees the original as the dependency, not the copy.
if [ -n "$depfile" ] && [ -f "$depfile" ]; then
  sed -i "s|$copy|$source|g" "$depfile"
fi
