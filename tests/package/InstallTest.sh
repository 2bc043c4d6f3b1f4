#!/usr/bin/env bash
# Installs a built tree into a scratch DESTDIR and checks what a desktop finds
# there: the launcher, the icons it names, the AppStream data, the docs.
# Usage: InstallTest.sh <build-dir> <source-dir> <version>
set -euo pipefail

build="$1" source="$2" version="$3"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
desktop="$usr/share/applications/quarterwave.desktop"

[ -x "$usr/bin/quarterwave" ] || fail "no executable usr/bin/quarterwave"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Name)" = "Расчет длинны антены" ] || fail "Name is '$(key Name)'"
[ "$(key Type)" = Application ] || fail "Type"
[ "$(key Terminal)" = false ] || fail "Terminal"
[ "$(key StartupWMClass)" = quarterwave ] || fail "StartupWMClass"
[[ ";$(key Categories)" == *";HamRadio;"* ]] || fail "Categories lack HamRadio"
exec_word="$(key Exec | cut -d' ' -f1)"
[ -x "$usr/bin/$exec_word" ] || fail "Exec names '$exec_word', not an installed program"

icon="$(key Icon)"
for size in 16 24 32 48 128; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no $size px icon $png"
    file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "$png is $(file -b "$png")"
done
cmp -s "$usr/share/icons/hicolor/scalable/apps/$icon.svg" "$source/app/MainIcon.svg" ||
    fail "scalable icon is not app/MainIcon.svg"
# The 16 px image is drawn from its own source, not shrunk from the big one.
small="$(mktemp --suffix=.png -p "$root")"
rsvg-convert --width=16 --height=16 --output="$small" "$source/app/MainIconSmall.svg"
cmp -s "$small" "$usr/share/icons/hicolor/16x16/apps/$icon.png" || fail "16 px icon not from MainIconSmall.svg"
rm "$small"

metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "expected one metainfo file, found ${metainfo[*]}"
id="$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "${metainfo[0]}")"
[ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] || fail "metainfo file not named after its id $id"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
[ "$id" = "$(cached QW_APP_ID)" ] || fail "metainfo id '$id', QW_APP_ID is '$(cached QW_APP_ID)'"
# The id is the desktop entry's and the Wayland app id's name. AppStream wants
# one under a domain, and a home page: only a publisher has them (QW_APP_ID,
# QW_HOMEPAGE), so exactly those warnings are accepted while they are missing.
# shellcheck source=tests/package/AppStream.sh
source "$source/tests/package/AppStream.sh"
override="$(appstream_accepted "${metainfo[0]}")"
validate_args=(--no-net ${override:+"$override"})
echo "AppStream $appstream_version, ${override:-no override}"
# Also checks that the launchable names an installed desktop entry.
appstreamcli validate-tree "${validate_args[@]}" "$usr" || fail "appstreamcli validate-tree"
appstreamcli validate "${validate_args[@]}" "${metainfo[0]}" || fail "appstreamcli validate"
homepage="$(cached QW_HOMEPAGE)" screenshot="$(cached QW_SCREENSHOT_URL)"
if [ -n "$homepage" ]; then
    grep -qF "<url type=\"homepage\">$homepage</url>" "${metainfo[0]}" || fail "no home page $homepage"
else
    ! grep -q '<url' "${metainfo[0]}" || fail "a home page nobody gave"
fi
if [ -n "$screenshot" ]; then
    grep -qF ">$screenshot</image>" "${metainfo[0]}" || fail "no screenshot $screenshot"
else
    ! grep -q '<screenshot' "${metainfo[0]}" || fail "a screenshot nobody gave"
fi
grep -q "<launchable type=\"desktop-id\">quarterwave.desktop</launchable>" "${metainfo[0]}" || fail "launchable"
newest="$(grep -o '<release version="[^"]*"' "${metainfo[0]}" | head -1 | cut -d'"' -f2)"
[ "$newest" = "$version" ] || fail "newest release in metainfo is '$newest', the project is $version"

doc="$usr/share/doc/quarterwave"
[ -f "$doc/copyright" ] || fail "no copyright file"
gzip -t "$doc/changelog.gz" || fail "changelog.gz"
zcat "$doc/changelog.gz" | head -1 | grep -q "^quarterwave ($version) " || fail "changelog does not start at $version"
gzip -t "$usr/share/man/man1/quarterwave.1.gz" || fail "manual page"
zcat "$usr/share/man/man1/quarterwave.1.gz" | head -1 | grep -qF "\"quarterwave $version\"" ||
    fail "manual page is not of $version"
grep -q '^License: MIT$' "$doc/copyright" || fail "copyright does not say MIT"
# Nothing invented ships: no stand-in domain or address anywhere.
if grep -rIlE 'example\.(org|com|net)|org\.example' "$root"; then
    fail "placeholder values in the files above"
fi
echo "install layout OK"
