#!/usr/bin/env bash
# Starts under Wine what ships for Windows, as built by scripts/release.sh:
# the exe of each zip, and each Windows Installer package, installed silently
# into a fresh prefix, started through its Start menu shortcut and removed.
#
# Usage: WindowsReleaseTest.sh BUILD_ROOT [DIST]
# BUILD_ROOT holds windows-i686 and windows-x86_64 as scripts/test-windows.sh
# builds them (DriveProgram, ShortcutInfo); DISPLAY must be set. DIST: the
# release files scripts/release.sh made from this tree already (the test
# command keeps them, checked reproducible); without it they are built here.
# QW_KEEP=1 keeps the scratch folder (prefix, release files, logs) for a look
# after.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_root="$(realpath "$1")"
work="$(mktemp -d /tmp/quarterwave-windows-release.XXXXXX)"
export QW_WINEPREFIX="$work/prefix"
# No desktop files or icons of the host's own menus for the shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine_run() { "$source_dir/tests/win32/wine-run.sh" "$@"; }
source "$source_dir/tests/win32/WineSession.sh"
# The prefix and its wineserver are ours alone: ended with what still runs in it.
trap 'wine_end_session "$QW_WINEPREFIX"; [ -n "${QW_KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY for the windows"

title="$(sed -n 's/^ *Application->Title = "\(.*\)";$/\1/p' "$source_dir/app/Project1.cpp")"
[ -n "$title" ] || fail "no Application->Title in app/Project1.cpp"
window_tests="DriveProgram.MainWindowStandsWhereDesignedWithAnEmptyTitle"
window_tests+=":DriveProgram.TaskbarButtonBelongsToTheApplicationWindow:DriveProgram.ClickWritesTheLength"

# The version and the program's name, where the build takes them from.
version="$(sed -n 's/^project(QuarterWave VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
program="$(sed -n 's/^set(QW_PROGRAM_NAME \([^)]*\))$/\1/p' "$source_dir/CMakeLists.txt")"
[ -n "$version" ] && [ -n "$program" ] || fail "no version or program name in CMakeLists.txt"

if [ -n "${2:-}" ]; then
    dist="$(realpath "$2")"
    echo "== release files of $dist"
else
    echo "== release"
    QW_RELEASE_BUILD="$work/build" QW_DIST="$work/dist" bash "$source_dir/scripts/release.sh" >"$work/release.log" 2>&1 ||
        fail "release.sh: $(tail -30 "$work/release.log")"
    dist="$work/dist"
fi
for target in i686 x86_64; do
    for kind in zip msi; do
        [ -f "$dist/$program-$version-windows-$target.$kind" ] ||
            fail "no $program-$version-windows-$target.$kind in $dist"
    done
done

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# DriveProgram's window tests, run against the program or shortcut given
# by its Windows path.
drive() {
    local target="$1" program="$2" locale="$3"
    QW_PROGRAM_UNDER_TEST="$program" LC_ALL="$locale" \
        wine_run "$build_root/windows-$target/tests/win32/DriveProgram.exe" --gtest_filter="$window_tests" \
        >"$work/drive.log" 2>&1 || fail "$program: $(cat "$work/drive.log")"
    grep -q "\[  PASSED  \] 3 tests" "$work/drive.log" || fail "$program: $(cat "$work/drive.log")"
}
# Everything of the prefix a package could leave behind (tests/package/PrefixSnapshot.py).
snapshot() {
    # The registry is on disk once the wineserver has left, which it does
    # a few seconds after its last program.
    WINEPREFIX="$QW_WINEPREFIX" timeout 60 wineserver -w || fail "a program still runs in the prefix"
    python3 "$source_dir/tests/package/PrefixSnapshot.py" "$QW_WINEPREFIX"
}
# The Add/Remove Programs entries named after the program, one line each:
# key, publisher, version; then the icon that Windows Installer registered
# for it, which is what Add/Remove Programs shows for an installer's entry.
uninstall_entries() {
    local key view i=0
    # Both registry views: a 32-bit package's entry is in the 32-bit one.
    for key in 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        'HKCU\Software\Microsoft\Installer\Products'; do
        for view in 32 64; do
            i=$((i + 1))
            wine_run reg export "$key" "$(windows_path "$work/key$i.reg")" /y /reg:$view >/dev/null 2>&1 ||
                : >"$work/key$i.reg"
        done
    done
    python3 - "$title" "$work"/key[1-6].reg <<'EOF'
import re, sys
title, entries, icons = sys.argv[1], {}, set()
for path in sys.argv[2:]:
    raw = open(path, "rb").read()
    text = raw.decode("utf-16") if raw.startswith(b"\xff\xfe") else raw.decode("utf-8", "replace")
    for key, body in re.findall(r"^\[([^\]]*)\]\r?\n(.*?)(?=^\[|\Z)", text, re.M | re.S):
        values = {name: value.replace("\\\\", "\\")
                  for name, value in re.findall(r'^"([^"]*)"="((?:[^"\\]|\\.)*)"', body, re.M)}
        if values.get("DisplayName") == title:
            entries[key.rsplit("\\", 1)[1]] = (values.get("Publisher"), values.get("DisplayVersion"))
        if values.get("ProductName") == title and "ProductIcon" in values:
            icons.add(values["ProductIcon"])
for key, (publisher, version) in sorted(entries.items()):
    print(key, publisher, version, sep="\t")
for icon in sorted(icons):
    print("icon", icon, sep="\t")
EOF
}
unix_path() { realpath -m "$(WINEPREFIX="$QW_WINEPREFIX" winepath -u "$1" 2>/dev/null)"; }
# The package read through Wine's own msi.dll (tests/win32/PackageInfo.cpp).
# Wine hands out the summary's strings in the process's ANSI code page, not
# in the summary's own, so the Russian locale's 1251 shows them as a Russian
# Windows does.
package_info() { LC_ALL=ru_RU.UTF-8 wine_run "$build_root/windows-x86_64/tests/win32/PackageInfo.exe" "$@" 2>/dev/null; }
# What the desktop shows, and a press of a button by its label (tests/win32/WindowTexts.cpp).
window_texts() { wine_run "$build_root/windows-x86_64/tests/win32/WindowTexts.exe" "$@" 2>/dev/null; }
# Waits until the visible windows show each of the given texts, each a whole
# title or control text; QW_SCREENSHOTS=DIR keeps a picture of the screen as
# NAME.png there.
expect_dialog() {
    local name="$1" text missing
    shift
    for _ in $(seq 100); do
        window_texts >"$work/windows" || true
        missing=""
        for text in "$@"; do
            grep -qxF -e "window	$text" -e "  Static	$text" -e "  Button	$text" "$work/windows" || missing="$text"
        done
        if [ -z "$missing" ]; then
            [ -z "${QW_SCREENSHOTS:-}" ] || { mkdir -p "$QW_SCREENSHOTS" && import -window root "$QW_SCREENSHOTS/$name.png"; }
            return 0
        fi
        sleep 0.2
    done
    fail "no \"$missing\" on the $name page; on screen: $(cat "$work/windows")"
}
press() { window_texts press "$1" || fail "no button \"$1\": $(window_texts)"; }
# Every string of the package as Windows Installer reads it: the summary,
# and each table added after wixl (packaging/windows/ui), row for row as its
# file has it, so that a string stored in any other code page shows.
check_package_texts() {
    local target="$1" msi="$2" language platform idt table columns
    package_info summary "$(windows_path "$msi")" >"$work/summary" || fail "$msi: no summary information"
    language="$(package_info query "$(windows_path "$msi")" \
        "SELECT \`Value\` FROM \`Property\` WHERE \`Property\` = 'ProductLanguage'" | tr -d '\r')"
    case "$target" in i686) platform=Intel ;; x86_64) platform=x64 ;; esac
    python3 - "$work/summary" "$title" "$version" "$platform;$language" <<'EOF' || fail "$msi: summary information"
import sys
summary = dict(line.rstrip("\r\n").split("=", 1) for line in open(sys.argv[1], encoding="utf-8"))
title, version, template = sys.argv[2:]
for pid, name, ok in (("3", "Subject", summary.get("3") == f"{title} {version}"),
                      ("6", "Comments", f"«{title}» {version}" in summary.get("6", "")),
                      ("7", "Template", summary.get("7") == template)):
    if not ok:
        sys.exit(f"{name} reads {summary.get(pid)!r}")
EOF
    for idt in "$source_dir"/packaging/windows/ui/*.idt; do
        table="$(basename "$idt" .idt)"
        columns="$(head -1 "$idt" | sed 's/[^\t]*/`&`/g; s/\t/, /g')"
        package_info query "$(windows_path "$msi")" "SELECT $columns FROM \`$table\`" | tr -d '\r' | sort >"$work/table" ||
            fail "$msi: no table $table"
        tail -n +4 "$idt" | sort | diff - "$work/table" >"$work/table.diff" ||
            fail "$msi: table $table as Windows Installer reads it:
$(cat "$work/table.diff")"
    done
}

profile="$(wine_run cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')"
profile="$(unix_path "$profile")"
installed="$profile/AppData/Local/Programs/$program/$program.exe"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$title.lnk"

for target in i686 x86_64; do
    name="$program-$version-windows-$target"
    echo "== $name.zip"
    (cd "$work" && python3 -m zipfile -e "$dist/$name.zip" "zip-$target")
    drive "$target" "$(windows_path "$work/zip-$target/$name/$program.exe")" C
done

# The prefix once both builds have run in it, so that what Wine sets up
# when a program of either first starts is in it already.
snapshot >"$work/before"
# i686 first, then x86_64 over it: one version's other build replaces it.
for target in i686 x86_64; do
    name="$program-$version-windows-$target"
    zipped="$work/zip-$target/$name/$program.exe"
    echo "== $name.msi"
    msi="$dist/$name.msi"
    product_code="$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t\(.*\)\r$/\1/p')"
    [ -n "$product_code" ] || fail "$name.msi: no ProductCode"
    check_package_texts "$target" "$msi"
    wine_run msiexec /i "$(windows_path "$msi")" /qn >"$work/msiexec.log" 2>&1 ||
        fail "msiexec /i $name.msi: $(cat "$work/msiexec.log")"
    cmp "$installed" "$zipped" || fail "$name.msi installed another exe than the zip's"
    for file in LICENSE NOTICES.txt; do
        cmp "$(dirname "$installed")/$file" "$(dirname "$zipped")/$file" || fail "$name.msi: $file is not the zip's"
    done
    [ -f "$shortcut" ] || fail "no Start menu shortcut \"$title\": $(ls "$(dirname "$shortcut")")"
    wine_run "$build_root/windows-$target/tests/win32/ShortcutInfo.exe" "$(windows_path "$shortcut")" \
        >"$work/shortcut" 2>/dev/null || fail "cannot read the shortcut"
    link_value() { sed -n "s/^$1=//p" "$work/shortcut"; }
    [ "$(unix_path "$(link_value target)")" = "$installed" ] || fail "shortcut target $(link_value target)"
    [ "$(unix_path "$(link_value workdir)")" = "$(dirname "$installed")" ] || fail "shortcut folder $(link_value workdir)"
    icon="$(link_value icon)"
    [ "${icon##*,}" = 0 ] || fail "shortcut icon $icon"
    cmp -s "$(unix_path "${icon%,*}")" "$source_dir/app/MainIcon.ico" || fail "shortcut icon $icon is not the program's"

    uninstall_entries >"$work/entries"
    entries="$(grep -v '^icon' "$work/entries" || true)"
    [ "$(wc -l <<<"$entries")" = 1 ] || fail "Add/Remove Programs lists \"$title\" other than once: $entries"
    IFS=$'\t' read -r key publisher display_version <<<"$entries"
    [ "$key" = "$product_code" ] || fail "the entry is $key, not $name.msi's $product_code"
    [ "$publisher" = "the $program authors" ] || fail "publisher $publisher"
    [ "$display_version" = "$version" ] || fail "version $display_version"
    display_icon="$(sed -n 's/^icon\t//p' "$work/entries")"
    if [ -z "$display_icon" ] || ! cmp -s "$(unix_path "$display_icon")" "$source_dir/app/MainIcon.ico"; then
        fail "entry icon \"$display_icon\" is not the program's"
    fi

    # From the Start menu, where Wine's shell resolves links only by their C: path.
    drive "$target" "$(WINEPREFIX="$QW_WINEPREFIX" winepath -w "$shortcut")" ru_RU.UTF-8
done

echo "== removal"
wine_run msiexec /x "$(windows_path "$msi")" /qn >"$work/msiexec.log" 2>&1 ||
    fail "msiexec /x: $(cat "$work/msiexec.log")"
snapshot >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "left behind:
$(cat "$work/left")"

# As a user installs it: msiexec with its whole interface, the dialogs read
# and their buttons pressed from outside.
echo "== the installer's dialogs"
wine_run msiexec /i "$(windows_path "$msi")" >"$work/msiexec.log" 2>&1 &
installer=$!
expect_dialog welcome "$title $version" "Установка программы «$title» $version" "Установить" "Отмена"
press "Установить"
expect_dialog finish "Программа «$title» установлена" "Ее можно запустить из меню «Пуск»: ярлык «$title»." "Готово"
[ -f "$installed" ] && [ -f "$shortcut" ] || fail "the finish page shows, but the program or its shortcut is missing"
press "Готово"
wait "$installer" || fail "msiexec /i with its dialogs: $(cat "$work/msiexec.log")"
wine_run msiexec /x "$(windows_path "$msi")" >"$work/msiexec.log" 2>&1 &
installer=$!
expect_dialog removed "Программа «$title» удалена" "Готово"
press "Готово"
wait "$installer" || fail "msiexec /x with its dialogs: $(cat "$work/msiexec.log")"
snapshot >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "left behind by the removal with dialogs:
$(cat "$work/left")"

# A newer version installed: this one refuses to replace it, and names both
# versions in the launch condition's text, formatted as the user sees it.
echo "== downgrade refused"
newer="$work/newer.msi"
cp "$msi" "$newer"
msibuild "$newer" -q "UPDATE \`Property\` SET \`Value\` = '99.0.0' WHERE \`Property\` = 'ProductVersion'" \
    -q "UPDATE \`Property\` SET \`Value\` = '{00000000-0000-4000-8000-000000000099}' WHERE \`Property\` = 'ProductCode'"
wine_run msiexec /i "$(windows_path "$newer")" /qn >"$work/msiexec.log" 2>&1 ||
    fail "the newer package: $(cat "$work/msiexec.log")"
package_info conditions "$(windows_path "$msi")" | tr -d '\r' >"$work/conditions" || fail "cannot open $msi"
grep -qF "0	Уже установлена более новая версия программы «$title»: 99.0.0. Этот установщик ставит версию $version;" \
    "$work/conditions" || fail "downgrade: $(cat "$work/conditions")"
wine_run msiexec /i "$(windows_path "$msi")" /qn >"$work/msiexec.log" 2>&1 && fail "$msi installed over version 99.0.0"
wine_run msiexec /x "$(windows_path "$newer")" /qn >"$work/msiexec.log" 2>&1 || fail "removing the newer package"

# Windows XP refused, with the launch condition's message; Windows 7 not.
echo "== Windows XP refused"
vista="Программа «$title» работает в Windows Vista и более новых версиях Windows."
wine_run winecfg -v winxp64 >/dev/null 2>&1
package_info conditions "$(windows_path "$msi")" | tr -d '\r' >"$work/conditions" || fail "cannot open $msi"
grep -qxF "0	$vista" "$work/conditions" || fail "Windows XP: $(cat "$work/conditions")"
wine_run msiexec /i "$(windows_path "$msi")" /qn >"$work/msiexec.log" 2>&1 && fail "$msi installed on Windows XP"
wine_run winecfg -v win7 >/dev/null 2>&1
package_info conditions "$(windows_path "$msi")" | tr -d '\r' >"$work/conditions" || fail "cannot open $msi"
grep -qxF "1	$vista" "$work/conditions" || fail "Windows 7: $(cat "$work/conditions")"
echo "Windows release OK: both zips' exes and both installers, installed, started and removed"
