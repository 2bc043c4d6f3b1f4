#!/usr/bin/env bash
# scripts/release.sh with a publisher's certificate: a throwaway one made
# here with openssl, and a home page. osslsigncode must accept each exe and
# each installer as signed by it; under Wine the signed exe must start and the
# signed installer, signed after all its tables, must install, with the home
# page as its Add/Remove Programs links.
#
# Usage: SigningTest.sh BUILD_ROOT   (as tests/package/WindowsReleaseTest.sh; DISPLAY set)
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_root="$(realpath "$1")"
work="$(mktemp -d /tmp/quarterwave-signing.XXXXXX)"
export QW_WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
source "$source_dir/tests/win32/WineSession.sh"
trap 'wine_end_session "$QW_WINEPREFIX"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine_run() { "$source_dir/tests/win32/wine-run.sh" "$@"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
homepage="https://example.org/quarterwave"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=quarterwave test publisher" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
echo "== release, signed"
QW_SIGN_CERT="$work/cert.pem" QW_SIGN_KEY="$work/key.pem" QW_RELEASE_BUILD="$work/build" QW_DIST="$work/dist" \
    bash "$source_dir/scripts/release.sh" -DQW_HOMEPAGE="$homepage" >"$work/release.log" 2>&1 ||
    fail "release.sh: $(tail -30 "$work/release.log")"
# One Wine session for the whole test. Debian's wineserver starts with -p0:
# a session ends the moment its last program does, its services and desktop
# with it, and a run started then lands in the ending session. The prefix
# is made first, then a server that stays two minutes past its last program
# (the trap ends it sooner, or it ends by itself if the test is killed); the
# session's own programs hold the session log open, not a run's output.
wine_run cmd /c exit >"$work/session.log" 2>&1
WINEPREFIX="$QW_WINEPREFIX" timeout 60 wineserver -w
WINEPREFIX="$QW_WINEPREFIX" wineserver -p120 </dev/null >/dev/null 2>&1
wine_run cmd /c exit >>"$work/session.log" 2>&1
for target in i686 x86_64; do
    zip="$(ls "$work"/dist/*-windows-$target.zip)" msi="$(ls "$work"/dist/*-windows-$target.msi)"
    (cd "$work" && python3 -m zipfile -e "$zip" "zip-$target")
    exe="$(ls "$work/zip-$target"/*/*.exe)"
    for file in "$exe" "$msi"; do
        osslsigncode verify -CAfile "$work/cert.pem" -in "$file" >"$work/verify.log" 2>&1 ||
            fail "$(basename "$file") not verified: $(cat "$work/verify.log")"
        grep -q "CN=quarterwave test publisher" "$work/verify.log" || fail "$(basename "$file"): another signer"
    done
    QW_PROGRAM_UNDER_TEST="$(windows_path "$exe")" LC_ALL=C wine_run "$build_root/windows-$target/tests/win32/DriveProgram.exe" \
        --gtest_filter=DriveProgram.ClickWritesTheLength >"$work/drive.log" 2>&1 ||
        fail "the signed exe: $(cat "$work/drive.log")"
    echo "== $(basename "$msi")"
    # msiexec /qn says nothing: its exit code and its own log tell why.
    rc=0
    wine_run msiexec /i "$(windows_path "$msi")" /qn /l*v "$(windows_path "$work/install.log")" \
        >"$work/msiexec.log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || fail "the signed $(basename "$msi"): msiexec exit $rc $(cat "$work/msiexec.log")
$(tr -d '\000\r' <"$work/install.log" 2>/dev/null | grep -iE 'error|fail|return value 3' | tail -20)"
    profile="$(WINEPREFIX="$QW_WINEPREFIX" winepath -u "$(wine_run cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')")"
    cmp "$profile/AppData/Local/Programs/quarterwave/quarterwave.exe" "$exe" || fail "installed another exe"
    product_code="$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t\(.*\)\r$/\1/p')"
    # Wine keeps a per-user entry in HKLM, in the package's registry view; Windows in HKCU.
    for value in URLInfoAbout HelpLink; do
        for root in HKCU HKLM; do
            for view in 32 64; do
                wine_run reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code" \
                    /v "$value" /reg:$view 2>/dev/null | tr -d '\r' || true
            done
        done >"$work/links"
        grep -q "$value.*REG_SZ.*$homepage$" "$work/links" || fail "no $value $homepage"
    done
    wine_run msiexec /x "$(windows_path "$msi")" /qn >"$work/msiexec.log" 2>&1 || fail "removal"
done
echo "signing OK: both exes and both installers signed, verified, started and installed"
