#!/usr/bin/env bash
# A Debian root of an ARM architecture, its programs run by qemu through a
# binfmt_misc of a user namespace of its own, so that a package installs and
# starts there as on a Raspberry Pi.
#
#   emulated-root.sh prepare RELEASE ARCH        make the root (once, cached)
#   emulated-root.sh install RELEASE ARCH DIR DEB  a copy of the root in DIR with
#                                                DEB installed by apt
#   emulated-root.sh exec ARCH DIR CMD...        CMD in that copy, in this process
#
# RELEASE is 12 or 13, ARCH arm64 or armhf. The root is debootstrap's
# --foreign first stage, made on this machine, and its second stage run under
# emulation; it lies under ${QW_ROOT_CACHE:-/var/cache/quarterwave}/debian-RELEASE-ARCH.
# DIR holds the copy's changes only (an overlay over the cached root); exec
# sees the copy read-only, the machine's /tmp, /dev and network, so that an X
# server and a bus started outside are reached. exec keeps the process id,
# so that a window's _NET_WM_PID is the one its starter knows.
#
# The kernel's binfmt_misc is not touched: each command mounts an instance of
# its own in its user namespace (Linux 6.7 and later), registers qemu there,
# and the registration ends with the namespace. Two runs at once do not meet.
# Needs root.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${QW_ROOT_CACHE:-/var/cache/quarterwave}"

say() { echo "emulated-root: $*" >&2; }
die() { say "$*"; exit 1; }

qemu_of() {
  case "$1" in
    arm64) echo aarch64 ;;
    armhf) echo arm ;;
    *) die "no such architecture: $1 (arm64 or armhf)" ;;
  esac
}

source "$source_dir/scripts/Packages.sh"

# emulated ARCH PIDNS SCRIPT ARGS...: SCRIPT (bash) in a new user and mount
# namespace where uids and gids 0-65535 are the machine's, with qemu for ARCH
# registered in the namespace's binfmt_misc. The registration is "F": the
# kernel opens qemu now, so that it runs inside any chroot. PIDNS "pid" adds a
# process namespace (and a fork), for a /proc of its own; "same" keeps the
# process, and its id. The maps are written from outside, by a helper, since
# a namespace may map only its own uid itself.
emulated() {
  local arch="$1" pidns="$2"
  shift 2
  local conf
  conf="/usr/lib/binfmt.d/qemu-$(qemu_of "$arch").conf"
  [ -f "$conf" ] || die "no $conf: qemu-user-static is not installed"
  local me="$BASHPID" ns go
  ns="$(readlink "/proc/$me/ns/user")"
  go="$(mktemp -u /tmp/quarterwave-userns.XXXXXX)"
  (
    for _ in $(seq 3000); do
      [ "$(readlink "/proc/$me/ns/user" 2>/dev/null)" = "$ns" ] || break
      sleep 0.01
    done
    echo '0 0 65536' >"/proc/$me/uid_map" && echo '0 0 65536' >"/proc/$me/gid_map" && : >"$go"
  ) &
  local flags=(--user --mount)
  [ "$pidns" = same ] || flags+=(--pid --fork --kill-child)
  # shellcheck disable=SC2016
  exec unshare "${flags[@]}" bash -c '
    set -e
    go="$1" conf="$2"; shift 2
    for _ in $(seq 3000); do [ -e "$go" ] && break; sleep 0.01; done
    rm -f "$go"
    [ "$(id -u)" = 0 ] || { echo "emulated-root: no uid map for the user namespace within 30 s" >&2; exit 1; }
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null ||
      { echo "emulated-root: this kernel ($(uname -r)) gives a user namespace no binfmt_misc of its own; Linux 6.7 and later do" >&2; exit 1; }
    cat "$conf" >/proc/sys/fs/binfmt_misc/register
    exec bash "$@"
  ' emulated "$go" "$conf" "$@"
}

# The chroot of ROOT with the machine's /dev and /sys, a fresh /proc and
# /tmp: for apt and dpkg, with the machine's network.
# shellcheck disable=SC2016
chroot_script='
  set -e
  root="$1"; shift
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mount -t tmpfs tmpfs "$root/tmp"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
'
in_chroot() {
  local arch="$1" root="$2"
  shift 2
  (emulated "$arch" pid -c "$chroot_script" chroot "$root" "$@")
}

prepare() {
  local release="$1" arch="$2" dir="$cache/debian-$1-$2" mirror
  debian_codename "$release" >/dev/null
  qemu_of "$arch" >/dev/null
  mkdir -p "$dir"
  [ -f "$dir/root/.quarterwave-ready" ] && return 0
  install_missing debootstrap qemu-user-static >&2
  exec {prep_fd}>>"$dir/lock"
  flock -x "$prep_fd"
  if [ ! -f "$dir/root/.quarterwave-ready" ]; then
    mirror="$(host_mirror)"
    say "no cached Debian $release $arch root: making it under emulation (several minutes, once)"
    rm -rf "$dir/root" "$dir/root.new"
    # The locales for the Russian one, as on a Raspberry Pi set up in Russian.
    if ! debootstrap --foreign --arch="$arch" --variant=minbase --include=locales \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        "$(debian_codename "$release")" "$dir/root.new" "$mirror" >"$dir/debootstrap.log" 2>&1; then
      tail -20 "$dir/debootstrap.log" >&2
      die "debootstrap's first stage failed; its log is $dir/debootstrap.log"
    fi
    # A user namespace may not make device nodes, as in an LXC container:
    # debootstrap, told so, takes the machine's /dev as it stands.
    if ! in_chroot "$arch" "$dir/root.new" env container=lxc /debootstrap/debootstrap --second-stage \
        >>"$dir/debootstrap.log" 2>&1; then
      tail -20 "$dir/debootstrap.log" >&2
      die "debootstrap's second stage failed under emulation; its log is $dir/debootstrap.log"
    fi
    debian_sources "$release" "$mirror" >"$dir/root.new/etc/apt/sources.list"
    if ! in_chroot "$arch" "$dir/root.new" sh -c '
        apt-get update -qq &&
        localedef -i ru_RU -c -f UTF-8 -A /usr/share/locale/locale.alias ru_RU.UTF-8' >>"$dir/debootstrap.log" 2>&1; then
      tail -20 "$dir/debootstrap.log" >&2
      die "the set-up failed in the root; its log is $dir/debootstrap.log"
    fi
    touch "$dir/root.new/.quarterwave-ready"
    mv "$dir/root.new" "$dir/root"
  fi
  flock -u "$prep_fd"
}

# install RELEASE ARCH DIR DEB: DIR/upper over the cached root, with DEB
# installed by apt from the archive, as a user of that system would. The
# downloaded packages are kept beside the root for the next run. The
# overlay is mounted by the machine's root, outside the user namespace, so
# that it keeps its own metadata in trusted xattrs and renames directories.
install_deb() {
  local release="$1" arch="$2" work="$3" deb="$4" dir="$cache/debian-$1-$2"
  prepare "$release" "$arch"
  exec {inst_fd}<"$dir/lock"
  flock -s "$inst_fd"
  mkdir -p "$work/upper" "$work/work" "$work/merged" "$dir/archives/partial"
  cp "$deb" "$work/upper.deb"
  # shellcheck disable=SC2016
  unshare --mount --propagation private --pid --fork --kill-child --mount-proc bash -c '
    set -e
    self="$1" arch="$2" root="$3" work="$4" archives="$5" lock="$6"
    m="$work/merged"
    mount -t overlay overlay -o "lowerdir=$root,upperdir=$work/upper,workdir=$work/work" "$m"
    mount -t proc proc "$m/proc"
    mount --rbind /dev "$m/dev"
    mount --rbind /sys "$m/sys"
    mount -t tmpfs tmpfs "$m/tmp"
    mkdir -p "$m/var/cache/apt/archives" "$m/opt/quarterwave-deb"
    mount --bind "$archives" "$m/var/cache/apt/archives"
    mount --bind "$work" "$m/opt/quarterwave-deb"
    cp /etc/resolv.conf "$m/etc/resolv.conf" 2>/dev/null || true
    # One download at a time into the shared archive folder.
    exec 9>>"$lock"
    flock 9
    bash "$self" _chroot "$arch" "$m" apt-get install -y -q --no-install-recommends /opt/quarterwave-deb/upper.deb
  ' install "$0" "$arch" "$dir/root" "$work" "$dir/archives" "$dir/archives.lock"
  rm -f "$work/upper.deb"
}

# exec ARCH DIR CMD...: CMD in the installed copy, read-only, in this very
# process, with the machine's /tmp (the X server's and the bus's sockets and
# their cookies), /dev, /proc and network, and the caller's environment.
exec_in() {
  local arch="$1" work="$2" dir
  shift 2
  dir="$(cat "$work/root")"
  # shellcheck disable=SC2016
  exec unshare --mount --propagation private bash -c '
    set -e
    self="$1" arch="$2" root="$3" work="$4"; shift 4
    m="$work/merged"
    mount -t overlay overlay -o "ro,lowerdir=$work/upper:$root" "$m"
    mount --rbind /proc "$m/proc"
    mount --rbind /dev "$m/dev"
    mount --rbind /sys "$m/sys"
    mount --rbind /tmp "$m/tmp"
    exec bash "$self" _exec "$arch" "$m" "$@"
  ' exec_in "$0" "$arch" "$dir" "$work" "$@"
}

case "${1:-}" in
  prepare) [ $# -eq 3 ] || die "usage: $0 prepare RELEASE ARCH"; prepare "$2" "$3" ;;
  install)
    [ $# -eq 5 ] || die "usage: $0 install RELEASE ARCH DIR DEB"
    mkdir -p "$4"
    work="$(realpath "$4")"
    install_deb "$2" "$3" "$work" "$(realpath "$5")"
    echo "$cache/debian-$2-$3/root" >"$work/root"
    ;;
  exec)
    [ $# -ge 4 ] || die "usage: $0 exec ARCH DIR CMD..."
    arch="$2" work="$(realpath "$3")"; shift 3
    exec_in "$arch" "$work" "$@"
    ;;
  # The chroot of a root that the caller has mounted, under emulation: for
  # apt as root with a clean environment, or for a program with the caller's.
  _chroot)
    arch="$2" root="$3"; shift 3
    # shellcheck disable=SC2016
    emulated "$arch" same -c 'cd / && exec chroot "$0" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"' "$root" "$@"
    ;;
  _exec)
    arch="$2" root="$3"; shift 3
    # shellcheck disable=SC2016
    emulated "$arch" same -c 'cd / && exec chroot "$0" "$@"' "$root" "$@"
    ;;
  *) sed -n '2,21p' "$0" >&2; exit 2 ;;
esac
