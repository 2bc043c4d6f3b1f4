#!/usr/bin/env bash
# Fails when a shipped binary carries a third-party piece that the notices
# (packaging/NOTICES.txt) do not name, or imports a DLL that Windows does not
# bring. Evidence from two sides: the linker's map of each build (every
# archive member and object linked in) and the stripped exe itself (the
# source paths the run-time's assertions leave in it, its import table).
#
# Usage: NoticesTest.sh BUILD DIST
# BUILD and DIST as scripts/release.sh made them (linux/, windows-*/; the zips).
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath "$1")" dist="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
notices="$source_dir/packaging/NOTICES.txt"

for target in i686 x86_64; do
    zip="$(ls "$dist"/*-windows-$target.zip)"
    (cd "$work" && python3 -m zipfile -e "$zip" "$target")
    exe="$(ls "$work/$target"/*/*.exe)"
    # The notices shipped are the tree's, followed by mingw-w64's own.
    # Through a file: head leaving a pipe early would fail tr under pipefail.
    tr -d '\r' <"$(dirname "$exe")/NOTICES.txt" >"$work/$target.notices"
    head -n "$(wc -l <"$notices")" "$work/$target.notices" | cmp -s - "$notices" ||
        fail "$target: the zip's NOTICES.txt does not begin with packaging/NOTICES.txt"
    grep -q 'Files: mingw-w64-libraries/winpthreads/' "$(dirname "$exe")/NOTICES.txt" ||
        fail "$target: the zip's NOTICES.txt holds no winpthreads notice"
    "$target-w64-mingw32-objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p' >"$work/$target.dlls"
    strings -a "$exe" >"$work/$target.strings"
done
python3 - "$notices" "$build" "$work" <<'PY'
import pathlib, re, sys
notices, build, work = pathlib.Path(sys.argv[1]).read_text(), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
named = set(re.findall(r"^Component: (.+)$", notices, re.M))
# Which component each system piece belongs to, by its file name.
component = {
    "crt2.o": "mingw-w64 runtime", "libmingw32.a": "mingw-w64 runtime", "libmingwex.a": "mingw-w64 runtime",
    "libmsvcrt.a": "mingw-w64 runtime", "libmoldname.a": "mingw-w64 runtime",
    "libpthread.a": "winpthreads", "libwinpthread.a": "winpthreads",
    "libstdc++.a": "libstdc++",
    "libgcc.a": "libgcc", "libgcc_eh.a": "libgcc", "crtbegin.o": "libgcc", "crtend.o": "libgcc",
    "crtbeginS.o": "libgcc", "crtendS.o": "libgcc",
    "Scrt1.o": "GNU C Library start-up", "crt1.o": "GNU C Library start-up", "crti.o": "GNU C Library start-up",
    "crtn.o": "GNU C Library start-up", "libc_nonshared.a": "GNU C Library start-up",
}
# Windows' own DLLs: what the system brings needs no notice of ours.
system_dlls = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "comctl32.dll", "shell32.dll", "ole32.dll",
               "oleaut32.dll", "oleacc.dll", "advapi32.dll", "uxtheme.dll", "shlwapi.dll", "version.dll"}
# Source paths left in the exe by the run-time's assertions, and whose they are.
source_marks = {"winpthreads/src/": "winpthreads", "libstdc++-v3/": "libstdc++", "libgcc/": "libgcc",
                "mingw-w64-crt/": "mingw-w64 runtime"}
problems = []
for target, map_path in [("i686", "windows-i686"), ("x86_64", "windows-x86_64"), ("linux", "linux")]:
    maps = list((build / map_path / "app").glob("*.map"))
    if len(maps) != 1:
        problems.append(f"{target}: no link map in {build / map_path / 'app'}")
        continue
    text = maps[0].read_text(errors="replace")
    head = text.split("Discarded input sections")[0]
    pieces = set(re.findall(r"^(\S+\.a)\(", head, re.M)) | {p for p in re.findall(r"^LOAD (\S+\.o)$", text, re.M)}
    dlls = set()
    if target != "linux":
        dlls = {d.lower() for d in (work / f"{target}.dlls").read_text().split()}
        for dll in sorted(dlls - system_dlls):
            problems.append(f"{target}: imports {dll}, which Windows does not bring")
        strings = (work / f"{target}.strings").read_text(errors="replace")
        for mark, name in source_marks.items():
            if mark in strings and name not in named:
                problems.append(f"{target}: the exe holds {name}'s code ({mark}), which the notices do not name")
    for piece in sorted(pieces):
        # Relative to the build tree's top, where Ninja runs the linker.
        path = (build / map_path / piece).resolve()
        if not str(path).startswith("/usr/"):
            continue  # the program's own code, under LICENSE
        name = path.name
        if name not in component and name.startswith("lib") and name[3:-2] + ".dll" in dlls:
            continue  # an import library of a system DLL: stubs only
        if component.get(name) not in named:
            problems.append(f"{target}: links {path}, which the notices do not name")
if problems:
    sys.exit("FAIL: " + "\n".join(problems))
PY
echo "notices OK: every statically linked piece is named"
