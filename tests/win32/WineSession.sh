# shellcheck shell=bash
# Sourced by the scripts that run a Wine session of their own (bash).
#
# Debian's Wine makes a prefix's server folder under TMPDIR, by a random
# name the prefix records, and leaves it there when the server ends: one
# would be left in /tmp for each prefix made.

# wine_remove_server_dir PREFIX: removes that folder once PREFIX's server
# has ended; the next server makes it again.
wine_remove_server_dir() {
  local prefix name
  prefix="$(realpath -m "$1")"  # Wine takes no relative prefix
  WINEPREFIX="$prefix" timeout 30 wineserver -w 2>/dev/null || return 0
  name="$(cat "$prefix/wineserver" 2>/dev/null)" || return 0
  # Only a name such as Wine's mkdtemp makes, in the folder it made it in.
  [[ "$name" =~ ^wine-[A-Za-z0-9]{6}$ ]] || return 0
  rm -rf "${TMPDIR:-/tmp}/$name"
}

# wine_end_session PREFIX: ends what still runs in PREFIX, then the same.
wine_end_session() {
  WINEPREFIX="$1" wineserver -k 2>/dev/null || true
  wine_remove_server_dir "$1"
}
