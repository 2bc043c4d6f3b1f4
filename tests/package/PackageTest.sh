#!/usr/bin/env bash
# Builds a Release tree, packs it with CPack, installs the .deb with apt, starts
# the installed program the way a desktop does (the Exec line of its entry)
# under its own X server, closes it through the window manager and removes the
# package again. Needs root (or sudo): it installs and removes a package.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d /tmp/quarterwave-package.XXXXXX)"
# apt reads the .deb as its unprivileged user.
chmod 755 "$work"
build="$work/build"
installed=0
app=
desktop_pid=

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

cleanup() {
    local rc=$?
    local pid
    for pid in $app $desktop_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if ((installed)); then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quarterwave >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if dpkg-query -W -f='${Status}' quarterwave 2>/dev/null | grep -q 'install ok installed'; then
    fail "quarterwave is installed already; remove it first, this test would replace it"
fi

step "Release build (no sanitizers), Debian's hardening flags"
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$source_dir" --preset package -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" >"$work/build.log" 2>&1 || fail "build: $(tail -30 "$work/build.log")"

step "cpack -G DEB"
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$build/quarterwave_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb; found: $(ls "$build"/*.deb 2>/dev/null)"
[ "$(dpkg-deb -f "$deb" Package)" = quarterwave ] || fail "package name"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for needed in fonts-liberation2 libqt6widgets6 libqt6gui6 libc6; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done

step "lintian"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, qt6-translations-l10n" ] ||
    fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# With no QW_PACKAGE_MAINTAINER the fields stand without an address, which no
# one but a publisher can give: lintian's two complaints about exactly that are
# accepted, nothing else.
lintian_args=(--fail-on error,warning)
if [ -z "$(sed -n 's/^QW_PACKAGE_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")" ]; then
    lintian_args+=(--suppress-tags malformed-contact,syntax-error-in-debian-changelog)
fi
lintian "${lintian_args[@]}" "$deb" 2>&1 | grep -v '^running with root privileges' || true
lintian "${lintian_args[@]}" "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

step "apt-get install"
installed=1
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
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

step "close through the window manager"
wmctrl -i -c "$window"
within 10 sh -c "! kill -0 $app 2>/dev/null" || fail "still running 10 s after WM_DELETE_WINDOW"
rc=0
wait "$app" || rc=$?
app=
[ "$rc" -eq 0 ] || fail "exit code $rc; program output: $(cat "$work/app.log")"

step "apt-get remove"
as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quarterwave >/dev/null
installed=0
[ ! -e /usr/bin/quarterwave ] || fail "/usr/bin/quarterwave is still there"
[ ! -e /usr/share/applications/quarterwave.desktop ] || fail "the desktop entry is still there"
echo "package test OK"
