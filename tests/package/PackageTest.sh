#!/usr/bin/env bash
# Installs the Debian package that scripts/release.sh made with apt, starts the
# installed program the way a desktop does (the Exec line of its entry) under
# its own X server, makes one calculation with the keyboard, closes it through
# the window manager and removes the package again. Needs root (or sudo): it
# installs and removes a package.
#
#   PackageTest.sh [dist/quarterwave_<version>_amd64.deb]
#
# With no .deb given, release.sh builds the release files into a scratch
# folder first. A SHA256SUMS beside the .deb must list it: what is installed
# is the bytes that ship.
#
# One machine, one package: the test holds a lock from start to end, so a
# second run waits for the first; and it refuses, changing nothing, while a
# quarterwave package it did not install itself is present.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }
# within SECONDS COMMAND...: until the command succeeds, for that long at most.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }

# A fixed path, the same for every clone and every user; flock works on a
# descriptor opened for reading, so whoever made the file first does not matter.
lock="${QW_PACKAGE_LOCK:-/run/lock/quarterwave-package-test.lock}"
[ -e "$lock" ] || (umask 000 && : >>"$lock")
exec {lock_fd}<"$lock"
if ! flock -n "$lock_fd"; then
    step "waiting for the package test that holds $lock"
    flock "$lock_fd"
fi

# Written before the package goes in and removed after it is gone: a run that
# was killed in between left this machine a package that is the test's own.
marker=/var/tmp/quarterwave-package-test.installed
package_state() { dpkg-query -W -f='${db:Status-Status}' quarterwave 2>/dev/null || true; }
state="$(package_state)"
if [ -n "$state" ] && [ "$state" != not-installed ]; then
    present="$(dpkg-query -W -f='${Version}' quarterwave 2>/dev/null || true)"
    if [ -f "$marker" ] && [ "$(stat -c %u "$marker")" = 0 ] && [ "$(cat "$marker")" = "$present" ]; then
        step "removing quarterwave $present, left by a package test that did not finish"
        apt_get purge quarterwave >/dev/null
        as_root rm -f "$marker"
    else
        echo "REFUSED: a quarterwave package ($state, version ${present:-unknown}) is on this machine, and this" >&2
        echo "test did not install it. The test would replace and then remove it; nothing has been changed." >&2
        echo "Remove it first (apt-get remove quarterwave), or run the test on another machine." >&2
        exit 1
    fi
elif [ -f "$marker" ]; then
    # Left by a run killed after its package was gone: it must not vouch for
    # a package someone installs later.
    as_root rm -f "$marker"
fi

work="$(mktemp -d /tmp/quarterwave-package.XXXXXX)"
# apt reads the .deb as its unprivileged user.
chmod 755 "$work"
installed=0
app=
desktop_pid=

cleanup() {
    local rc=$?
    local pid
    for pid in $app $desktop_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if ((installed)); then
        apt_get purge quarterwave >/dev/null 2>&1 || true
        [ -n "$(package_state | grep -vx not-installed)" ] || as_root rm -f "$marker"
    fi
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ $# -ge 1 ]; then
    deb="$(realpath "$1")"
else
    step "release files (scripts/release.sh)"
    QW_RELEASE_BUILD="$work/release" QW_DIST="$work/dist" bash "$source_dir/scripts/release.sh" >"$work/release.log" 2>&1 ||
        fail "release.sh: $(tail -30 "$work/release.log")"
    deb="$(echo "$work"/dist/quarterwave_*_amd64.deb)"
fi
[ -f "$deb" ] || fail "no package $deb"
sums="$(dirname "$deb")/SHA256SUMS"
[ -f "$sums" ] || fail "no SHA256SUMS beside $deb: not a release"
(cd "$(dirname "$deb")" && grep -F " $(basename "$deb")" SHA256SUMS | sha256sum --quiet -c -) ||
    fail "$(basename "$deb") is not the one its SHA256SUMS lists"
# apt runs as its own user and must be able to read it.
cp "$deb" "$work/"
deb="$work/$(basename "$deb")"
chmod 644 "$deb"
echo "package: $deb"

[ "$(dpkg-deb -f "$deb" Package)" = quarterwave ] || fail "package name"
version="$(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for needed in fonts-liberation2 libqt6widgets6 libqt6gui6 libc6; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done

step "lintian"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, qt6-translations-l10n" ] ||
    fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# Only what a publisher has not given is accepted (Lintian.sh); the other
# release's lintian: bash scripts/debian-root.sh run 13 -- bash tests/package/Lintian.sh DEB
bash "$source_dir/tests/package/Lintian.sh" "$deb" || fail "lintian"

step "apt-get install"
echo "$version" | as_root tee "$marker" >/dev/null
installed=1
apt_get install "$deb" >/dev/null
[ -x /usr/bin/quarterwave ] || fail "no /usr/bin/quarterwave after installing"
if readelf -d /usr/bin/quarterwave | grep -E 'NEEDED.*lib(asan|ubsan)'; then
    fail "the installed program carries a sanitizer"
fi

step "start from the desktop entry under Xvfb + openbox"
exec {desktop}< <(exec python3 "$source_dir/tests/harness/Desktop.py" start --window-manager)
desktop_pid=$!
read -r -u "$desktop" DISPLAY || fail "no display with a window manager"
export DISPLAY

exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/quarterwave.desktop)"
# Field codes stand for files and URLs; the program takes none.
read -ra command <<<"${exec_line//%[fFuUdDnNickvm]/}"
echo "Exec=$exec_line"
mkdir -m 700 "$work/run"
env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
    "${command[@]}" >"$work/app.log" 2>&1 &
app=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --class '^quarterwave$' | head -1)" ||
    fail "no quarterwave window within 20 s; program output: $(cat "$work/app.log")"
[ "$(readlink "/proc/$app/exe")" = /usr/bin/quarterwave ] || fail "Exec did not run /usr/bin/quarterwave"
class="$(xprop -id "$window" -notype WM_CLASS)"
[ "$class" = 'WM_CLASS = "quarterwave", "quarterwave"' ] || fail "$class"
# The icon may follow the first map by a moment. -len keeps xprop from
# printing all of it into a pipe that a reader has left (SIGPIPE under pipefail).
has_icon() { [[ "$(xprop -id "$window" -notype -len 16 _NET_WM_ICON)" == "_NET_WM_ICON = "* ]]; }
within 5 has_icon || fail "the window has no icon"
# The desktop's task list shows the icon name: the program's title.
title="$(LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_ICON_NAME)"
[ "$title" = '_NET_WM_ICON_NAME = "Расчет длинны антены"' ] || fail "$title"

step "one calculation, by the keyboard alone"
# The frequency field has the focus; Tab, Tab reaches the button, and
# Shift+Tab back to the length field selects all of it for the copy. A
# marker on the clipboard first shows a copy that took nothing.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
printf 'nothing copied' | xclip -selection clipboard -i
# The worked example, in the designed unit, from the suites' one table.
fact() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["example"][sys.argv[2]])' \
    "$source_dir/tests/harness/FormFacts.json" "$1"; }
frequency="$(fact frequency)"
expected="$(fact length)"
xdotool type --delay 50 "$frequency"
xdotool key --delay 100 Tab Tab space shift+Tab ctrl+c
copied() { [ "$(xclip -o -selection clipboard 2>/dev/null)" != 'nothing copied' ]; }
within 5 copied || fail "Ctrl+C in the length field copied nothing"
# LANG=C.UTF-8 above: the point is the separator.
length="$(xclip -o -selection clipboard)"
[ "$length" = "$expected" ] || fail "$frequency in the designed unit gave '$length', not $expected"
echo "$frequency in the designed unit: $length"

step "close through the window manager"
wmctrl -i -c "$window"
within 10 sh -c "! kill -0 $app 2>/dev/null" || fail "still running 10 s after WM_DELETE_WINDOW"
rc=0
wait "$app" || rc=$?
app=
[ "$rc" -eq 0 ] || fail "exit code $rc; program output: $(cat "$work/app.log")"

step "apt-get remove"
apt_get remove quarterwave >/dev/null
installed=0
[ -z "$(package_state | grep -vx not-installed)" ] || fail "dpkg still knows quarterwave: $(package_state)"
as_root rm -f "$marker"
[ ! -e /usr/bin/quarterwave ] || fail "/usr/bin/quarterwave is still there"
[ ! -e /usr/share/applications/quarterwave.desktop ] || fail "the desktop entry is still there"
echo "package test OK"
