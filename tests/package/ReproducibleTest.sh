#!/usr/bin/env bash
# Runs scripts/release.sh twice from the same commit, in build directories
# whose paths differ (and differ in length), and checks that the two give the
# same SHA256SUMS; then checks what the files hold.
#
#   ReproducibleTest.sh [--keep DIR]
#
# --keep DIR leaves the checked files of the first run in DIR (the package
# test installs that .deb).
set -euo pipefail

keep=""
if [ "${1:-}" = --keep ] && [ -n "${2:-}" ]; then
    keep="$(realpath -m "$2")"
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--keep DIR]" >&2
    exit 2
fi

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d /tmp/quarterwave-release.XXXXXX)"
# A run stopped half way: its builds are stopped, and waited for, before
# their folder goes, or a build still writing there would leave it behind.
declare -A release_pid
stop_releases() {
    local p
    for p in "${release_pid[@]}"; do kill -- "-$p" 2>/dev/null || true; done
    for p in "${release_pid[@]}"; do
        for _ in $(seq 100); do kill -0 -- "-$p" 2>/dev/null || break; sleep 0.1; done
    done
}
trap 'stop_releases; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

first="$work/a" second="$work/second-build-tree"
# Side by side: the two share nothing but the sources and the cached roots,
# each of which a run sees through an overlay of its own.
for run in "$first" "$second"; do
    echo "== release in $run"
    QW_RELEASE_BUILD="$run/build" QW_DIST="$run/dist" setsid bash "$source_dir/scripts/release.sh" >"$run.log" 2>&1 &
    release_pid[$run]=$!
done
# Both waited for before either failure is told, so that none goes on after.
failed=""
for run in "$first" "$second"; do
    wait "${release_pid[$run]}" || failed+="release.sh in $run: $(tail -30 "$run.log")"$'\n'
    unset "release_pid[$run]"
done
[ -z "$failed" ] || fail "$failed"

if ! diff "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
    for f in "$first"/dist/*.deb "$first"/dist/*.zip "$first"/dist/*.msi; do
        cmp "$f" "$second/dist/$(basename "$f")" || true
    done
    fail "two builds of one commit differ"
fi
(cd "$first/dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"

dist="$first/dist"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$first/build/linux/CMakeCache.txt")"
expected="SHA256SUMS quarterwave-$version-web.zip"
expected+=" quarterwave-$version-windows-i686.msi quarterwave-$version-windows-i686.zip"
expected+=" quarterwave-$version-windows-x86_64.msi quarterwave-$version-windows-x86_64.zip"
expected+=" quarterwave_${version}+deb13_armhf.deb quarterwave_${version}_amd64.deb"
expected+=" quarterwave_${version}_arm64.deb quarterwave_${version}_armhf.deb"
held="$(cd "$dist" && export LC_ALL=C && echo *)"
[ "$held" = "$expected" ] || fail "dist holds $held"

unpacked="$work/unpacked"
mkdir -p "$unpacked"
epoch="$(git -C "$source_dir" log -1 --format=%ct)"
# (package version, architecture, what file(1) says of its program); the
# armhf package for Debian 13 links its Qt, whose core library is the time64 one.
for row in "$version amd64 x86-64" "$version arm64 ARM aarch64" "$version armhf ARM, EABI5" \
    "$version+deb13 armhf ARM, EABI5"; do
    read -r deb_version arch machine <<<"$row"
    deb="$dist/quarterwave_${deb_version}_$arch.deb"
    [ "$(dpkg-deb -f "$deb" Version)" = "$deb_version" ] || fail "$arch: package version $(dpkg-deb -f "$deb" Version)"
    case "$deb_version" in
        *+deb13) core=libqt6core6t64 ;;
        *) core=libqt6core6 ;;
    esac
    [[ "$(dpkg-deb -f "$deb" Depends)" == *"$core ("* ]] || fail "$deb_version $arch: Depends $(dpkg-deb -f "$deb" Depends)"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$arch: Architecture $(dpkg-deb -f "$deb" Architecture)"
    dpkg-deb -x "$deb" "$unpacked/deb-$deb_version-$arch"
    program="$(file -b "$unpacked/deb-$deb_version-$arch/usr/bin/quarterwave")"
    [[ "$program" == *", $machine"* ]] || fail "$arch: the packaged program is $program"
    [[ "$program" == *", stripped"* ]] || fail "$arch: the packaged program is not stripped"
    # Every file in the package carries the commit's time, none the build's.
    newer="$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk -v t="$(date -u -d "@$epoch" '+%F %T')" '$4" "$5 > t')"
    [ -z "$newer" ] || fail "$arch: files dated after the commit: $newer"
done

for target in i686 x86_64; do
    name="quarterwave-$version-windows-$target"
    zip="$dist/$name.zip"
    entries="$(python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")"
    [ "$entries" = "$name/quarterwave.exe $name/README.txt $name/LICENSE $name/NOTICES.txt" ] ||
        fail "$name.zip holds $entries"
    (cd "$unpacked" && python3 -m zipfile -e "$zip" .)
    exe="$unpacked/$name/quarterwave.exe"
    "$target-w64-mingw32-objdump" -t "$exe" | grep -q 'no symbols' || fail "$name: the exe is not stripped"
    "$target-w64-mingw32-objdump" -h "$exe" | grep -q '\.debug' && fail "$name: the exe carries debug sections"
    tr -d '\r' <"$unpacked/$name/LICENSE" | cmp -s - "$source_dir/LICENSE" || fail "$name: LICENSE is not the project's"
    readme="$unpacked/$name/README.txt"
    grep -q "Расчет длинны антены $version" "$readme" || fail "$name: the README does not name version $version"
    grep -q 'Windows Vista' "$readme" || fail "$name: the README does not say which Windows"

    # The installer's tables as Windows Installer reads them: its strings in
    # the code page it declares, so that the Cyrillic names survive.
    msi="$dist/$name.msi"
    msiinfo export "$msi" _ForceCodepage | grep -q $'^1251\t_ForceCodepage' || fail "$name.msi: not in code page 1251"
    property() { msiinfo export "$msi" Property | sed -n "s/^$1\t\(.*\)\r\$/\1/p"; }
    [ "$(property ProductName)" = "Расчет длинны антены" ] || fail "$name.msi: ProductName \"$(property ProductName)\""
    [ "$(property ProductVersion)" = "$version" ] || fail "$name.msi: ProductVersion $(property ProductVersion)"
    [ "$(property ARPPRODUCTICON)" = "MainIcon.ico" ] || fail "$name.msi: no icon in Add/Remove Programs"
    shortcut="$(msiinfo export "$msi" Shortcut | awk -F'\t' 'NR > 3 { print $2 "|" $3 "|" $5 }')"
    [ "$shortcut" = "ProgramMenuFolder|Расчет длинны антены|[INSTALLDIR]quarterwave.exe" ] ||
        fail "$name.msi: shortcut $shortcut"
    # Times are the commit's, as in every other file.
    summary="$(TZ=UTC msiinfo suminfo "$msi")"
    for field in Created 'Last saved'; do
        stamp="$(sed -n "s/^$field: //p" <<<"$summary")"
        [ "$(TZ=UTC date -d "$stamp" +%s)" = "$epoch" ] || fail "$name.msi: $field $stamp"
    done
done
[ "$(property UpgradeCode)" = "$(msiinfo export "$dist/quarterwave-$version-windows-i686.msi" Property |
    sed -n 's/^UpgradeCode\t\(.*\)\r$/\1/p')" ] || fail "the two installers do not replace each other"

bash "$source_dir/tests/package/NoticesTest.sh" "$first/build" "$dist" || fail "the notices"

# No path of either build tree or of the sources in anything shipped.
if grep -rlaF -e "$work" -e "$source_dir" "$unpacked"; then
    fail "build paths in the files above"
fi
if [ -n "$keep" ]; then
    rm -rf "$keep"
    mkdir -p "$(dirname "$keep")"
    cp -a "$dist" "$keep"
    echo "release files kept in $keep"
fi
echo "reproducible release OK: $(tr '\n' ' ' <"$dist/SHA256SUMS")"
