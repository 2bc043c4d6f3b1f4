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
if ! grep -qs '^"Managed"="N"' "$WINEPREFIX/user.reg"; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Tests start in parallel: one of them makes the prefix, the others wait.
  flock "$WINEPREFIX.lock" sh -c '
    grep -qs "^\"Managed\"=\"N\"" "$WINEPREFIX/user.reg" && exit 0
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f
    wineserver -w' >/dev/null 2>&1
fi
exec wine "$@"
