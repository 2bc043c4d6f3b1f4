#!/bin/sh
# Runs a Windows program under Wine in a prefix of our own, made on first use.
set -eu
: "${QW_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/quarterwave-wine}"
export WINEPREFIX="$QW_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
# No downloads of Mono or Gecko on first start.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Unmanaged windows: the test displays have no window manager, and for a
# managed window Wine waits 2 s for one to withdraw it each time it is hidden
# or destroyed. Wine then places the windows itself, where the program asks.
# No crash dialog: on a display nobody looks at it would hold a crashed
# program until the test's timeout; without it the backtrace goes to the
# test's output and the program ends at once. Written last, so it marks a
# finished prefix.
if ! grep -qs '^"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Tests start in parallel: one of them makes the prefix, the others wait.
  flock "$WINEPREFIX.lock" sh -c '
    grep -qs "^\"ShowCrashDialog\"=dword:00000000" "$WINEPREFIX/user.reg" && exit 0
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i
    reg="/usr/lib/wine/wine C:\\windows\\syswow64\\reg.exe"
    $reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f
    $reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f
    wineserver -w' >/dev/null 2>&1
fi
# Each program under the loader of its own machine. Debian's wine command
# always takes the 32-bit one, which cannot map a 64-bit exe: it then starts
# start.exe instead, which starts the exe as its child through ShellExecuteEx
# and waits for that child's start-up; a child lost there fails the run with
# start.exe's "ShellExecuteEx failed: internal error", not the program's own.
# Wine's own programs (cmd, reg, msiexec) are named by their 32-bit file, for
# the same reason: a bare name goes through start.exe too.
loader=/usr/lib/wine/wine
case "$1" in
  */*)
    if [ -f "$1" ]; then
      # The machine field of the PE header, whose offset is at 0x3c.
      header="$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')"
      if [ -n "$header" ] && [ "$(od -An -tx2 -j"$((header + 4))" -N2 "$1" | tr -d ' ')" = 8664 ]; then
        loader=/usr/lib/wine/wine64
      fi
    fi ;;
  *\\*) ;;
  *)
    program="$1"
    shift
    set -- "C:\\windows\\syswow64\\${program%.exe}.exe" "$@" ;;
esac
# Without its preloader a loader reserves Wine's fixed addresses only once
# Linux has placed the heap, which this kernel spreads over a gigabyte for a
# 64-bit program: in one start of some hundreds the heap is where the
# shared user data page goes, and the program ends at once with exit code 1
# and Wine's one error line, which WINEDEBUG=-all hides.
if [ ! -e "$loader-preloader" ]; then
  echo "wine-run.sh: $loader-preloader is missing (Debian's wine64-preloader, wine32-preloader:i386)" >&2
  exit 1
fi
# QW_WINE_TRACE names Wine's debug channels (+process,+loaddll, ...) to
# trace each run with, into a file of its own under QW_WINE_TRACE_DIR that is
# kept only when the run fails; Wine writes it to standard error, so the
# program's own goes there too, and is shown when the run fails.
if [ -n "${QW_WINE_TRACE:-}" ] && [ -n "${QW_WINE_TRACE_DIR:-}" ]; then
  mkdir -p "$QW_WINE_TRACE_DIR"
  trace="$(mktemp "$QW_WINE_TRACE_DIR/$(basename "$1")-XXXXXX.log")"
  printf '%s\n' "$*" >"$trace"
  rc=0
  WINEDEBUG="$QW_WINE_TRACE" "$loader" "$@" 2>>"$trace" || rc=$?
  if [ "$rc" -eq 0 ]; then
    rm -f "$trace"
  else
    echo "exit $rc; Wine's trace: $trace" >&2
    grep -v ':trace:' "$trace" >&2 || true
  fi
  exit "$rc"
fi
exec "$loader" "$@"
