# Sourced by the set-up scripts: installing what is missing, on Debian 12 or 13 as
# root (or with sudo on the PATH).

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# missing_packages PACKAGE...: prints those not installed.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# install_missing PACKAGE...: apt-get only for those not installed. A name with
# an architecture (wine32:i386) adds that architecture first.
install_missing() {
  local missing p
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  for p in "${missing[@]}"; do
    case "$p" in
      *:*) dpkg --print-foreign-architectures | grep -qx "${p#*:}" || sudo_if_needed dpkg --add-architecture "${p#*:}" ;;
    esac
  done
  # Another install on this machine (a second test run's) is waited for.
  sudo_if_needed apt-get -o DPkg::Lock::Timeout=600 update -qq
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
}

# The tests run once more under a Russian locale, where the C library's
# decimal point is ','.
has_ru_locale() { locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; }
ensure_ru_locale() {
  if ! has_ru_locale; then
    echo "Generating the ru_RU.UTF-8 locale"
    sudo_if_needed localedef -i ru_RU -c -f UTF-8 -A /usr/share/locale/locale.alias ru_RU.UTF-8
  fi
}

# The first Debian archive among this machine's package sources, deb822 or
# one-line, so that a root made here comes from where the host's packages come
# from.
host_mirror() {
  local uri
  uri="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'tolower($1)=="uris:" && $2 ~ /\/debian\/?$/ {print $2; exit}')"
  [ -n "$uri" ] || uri="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1=="deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\// && $i ~ /\/debian\/?$/) { print $i; exit } }')"
  echo "${uri:-http://deb.debian.org/debian}"
}

# debian_codename RELEASE: the code name of Debian 12 or 13.
debian_codename() {
  case "$1" in
    12) echo bookworm ;;
    13) echo trixie ;;
    *) echo "no such Debian release: $1 (12 or 13)" >&2; return 1 ;;
  esac
}

# debian_sources RELEASE MIRROR: the sources.list of a root made from MIRROR,
# its updates and security archives too, as on an installed system.
debian_sources() {
  local name
  name="$(debian_codename "$1")" || return 1
  cat <<SOURCES
deb $2 $name main
deb $2 $name-updates main
deb ${2%/debian*}/debian-security $name-security main
SOURCES
}
