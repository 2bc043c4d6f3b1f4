#!/usr/bin/env bash
# The README and the manifest promise Windows Vista: the program may import
# only from DLLs Vista ships, from no API set (api-ms-win-*, ext-ms-*: those
# came with Windows 7), and none of the functions below, which Microsoft's
# reference gives a later "minimum supported client" for. The list is of
# those a C runtime or a thread library reaches for first; the SDK, held to
# Vista (_WIN32_WINNT=0x0600), keeps our own code from the rest.
#   VistaImports.sh EXE
set -euo pipefail
exe="$1"

# The system DLLs of a Vista installation the program may use.
vista_dlls=" kernel32.dll user32.dll gdi32.dll comctl32.dll msvcrt.dll advapi32.dll shell32.dll ole32.dll
 oleaut32.dll oleacc.dll ntdll.dll version.dll uxtheme.dll shlwapi.dll comdlg32.dll "
later_functions=(
  TryAcquireSRWLockExclusive      # Windows 7
  TryAcquireSRWLockShared         # Windows 7
  GetActiveProcessorCount         # Windows 7
  QueryUnbiasedInterruptTime      # Windows 7
  ChangeWindowMessageFilterEx     # Windows 7
  SetDefaultDllDirectories        # Windows 8; 7 only with KB2533623
  GetSystemTimePreciseAsFileTime  # Windows 8
)

# Read from the import tables themselves: objdump's way of printing them
# changes between binutils releases.
imports="$(python3 "$(dirname "$0")/PeImports.py" "$exe")"
[ -n "$imports" ] || { echo "FAIL: no imports read from $exe"; exit 1; }

failed=0
for dll in $(cut -d' ' -f1 <<<"$imports" | sort -u); do
  if [[ "$dll" == api-ms-win-* || "$dll" == ext-ms-* || "$vista_dlls" != *" $dll "* ]]; then
    echo "FAIL: $(basename "$exe") imports from $dll, which Vista lacks"
    failed=1
  fi
done
for function in "${later_functions[@]}"; do
  while read -r dll _; do
    echo "FAIL: $(basename "$exe") imports $dll: $function, which Vista lacks"
    failed=1
  done < <(grep " $function\$" <<<"$imports" || true)
done
[ "$failed" = 0 ] || exit 1
echo "$(basename "$exe"): $(wc -l <<<"$imports") imports from $(cut -d' ' -f1 <<<"$imports" | sort -u | tr '\n' ' ')- all on Vista"
