#!/bin/sh
# Runs a Windows program under Wine in a prefix of our own, made on first use.
set -eu
: "${QW_WINEPREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/quarterwave-wine}"
export WINEPREFIX="$QW_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
# No downloads of Mono or Gecko on first start.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Tests start in parallel: one of them makes the prefix, the others wait.
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; }' >/dev/null 2>&1
fi
exec wine "$@"
