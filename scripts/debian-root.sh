#!/usr/bin/env bash
# A Debian root of another release, kept in a cache outside the clone, and
# commands run in it as on a machine of that release.
#
#   debian-root.sh prepare RELEASE          make the root, or bring it up to date
#   debian-root.sh run RELEASE [--bind DIR]... -- CMD...
#                                           CMD in the root, from this clone (on
#                                           the machine itself for its own release);
#                                           each DIR is seen at its own path there
#   debian-root.sh piuparts RELEASE DEB     Debian's installation tester on DEB
#   debian-root.sh machine RELEASE [--keep] -- CMD...
#                                           CMD on a fresh machine of RELEASE: a copy
#                                           of the bare base with this clone's commit
#                                           in it, nothing installed
#   debian-root.sh other                    prints the release beside this one (12 or 13)
#
# RELEASE is 12 or 13. The root is made with debootstrap from this machine's
# own package sources, with what scripts/setup.sh installs, under
# ${QW_ROOT_CACHE:-/var/cache/quarterwave}/debian-RELEASE. A root that is
# missing, half made or broken is made again, and the script says so.
#
# Each run sees the root through an overlay of its own, thrown away at the
# end, so that a run changes nothing in the cache (a package it installs
# included) and two runs at once do not meet. It also runs in namespaces of
# its own: a network with only loopback, so that its X servers' and buses'
# abstract sockets are not the host's; its own process ids, so that its Orca
# sees only its own processes; its own /tmp, /run and System V IPC. The clone
# is seen at the same path inside. Needs root.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${QW_ROOT_CACHE:-/var/cache/quarterwave}"

say() { echo "debian-root: $*" >&2; }
die() { say "$*"; exit 1; }

host_release() { . /etc/os-release && echo "${VERSION_ID%%.*}"; }

source "$source_dir/scripts/Packages.sh"

# The Debian archive signing keys are those of the host's keyring package.
debootstrap_root() {
  local release="$1" target="$2" mirror
  mirror="$(host_mirror)"
  rm -rf "$target" "$target.new"
  mkdir -p "$(dirname "$target")"
  say "debootstrap $(debian_codename "$release") from $mirror into $target"
  if ! debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
      "$(debian_codename "$release")" "$target.new" "$mirror" >"$target.log" 2>&1; then
    tail -20 "$target.log" >&2
    rm -rf "$target.new"
    die "debootstrap failed; its log is $target.log"
  fi
  debian_sources "$release" "$mirror" >"$target.new/etc/apt/sources.list"
  mv "$target.new" "$target"
}

# chroot_do ROOT CMD...: a plain chroot for the set-up, with the host's
# network (apt fetches) and throwaway /proc, /dev, /sys and /tmp.
chroot_do() {
  local root="$1"
  shift
  unshare --mount --propagation private --fork bash -c '
    root="$1"; shift
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs tmpfs "$root/tmp"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
  ' chroot_do "$root" "$@"
}

# What a root holds: the Linux suites' packages, the Windows suites' (that
# release's mingw-w64 and Wine), and what the release files need of that
# release: in a Debian 12 root all of them, which a Debian 13 machine builds
# there; in a Debian 13 root the armhf package for 13. Both have the wasm32
# build's, with its GMP, MPFR and Google Benchmark built in the root's own
# cache (scripts/wasm-libs.sh), since a run has no network for their
# sources, and the browser edition's build and browsers.
modes_of() { if [ "$1" = 12 ]; then echo linux windows release web; else echo linux windows release-13 web; fi; }

setup_in_root() {
  local root="$1"
  shift
  mkdir -p "$root/opt/quarterwave-setup/scripts"
  cp "$source_dir/scripts/setup.sh" "$source_dir/scripts/Packages.sh" "$source_dir/scripts/wasm-libs.sh" \
    "$root/opt/quarterwave-setup/scripts/"
  chroot_do "$root" bash /opt/quarterwave-setup/scripts/setup.sh "$@"
}
wasm_libs_in_root() { chroot_do "$1" bash /opt/quarterwave-setup/scripts/wasm-libs.sh "$2"; }

# The root holds what this commit's set-up lists, and its packages are sound.
root_is_ready() {
  local root="$1" release="$2"
  # shellcheck disable=SC2046
  [ -f "$root/.quarterwave-ready" ] && [ -x "$root/usr/bin/apt-get" ] &&
    setup_in_root "$root" check $(modes_of "$release") >/dev/null 2>&1 &&
    wasm_libs_in_root "$root" check 2>/dev/null &&
    chroot_do "$root" sh -c '[ -z "$(dpkg --audit 2>&1)" ]' 2>/dev/null
}

# make_base RELEASE: the bare debootstrap, made when missing or half made;
# the caller holds the exclusive lock.
make_base() {
  local release="$1" dir="$cache/debian-$1"
  [ -f "$dir/base/.quarterwave-ready" ] && return 0
  if [ -e "$dir/base" ]; then
    say "the cached base of Debian $release is half made: making it again"
  else
    say "no cached Debian $release base: making it (a minute or two, once)"
  fi
  debootstrap_root "$release" "$dir/base"
  touch "$dir/base/.quarterwave-ready"
}

prepare_base() {
  local release="$1" dir="$cache/debian-$1"
  source "$source_dir/scripts/Packages.sh"
  install_missing debootstrap iproute2 >&2
  mkdir -p "$dir"
  [ -f "$dir/base/.quarterwave-ready" ] && return 0
  exec {base_fd}>>"$dir/lock"
  flock -x "$base_fd"
  make_base "$release"
  flock -u "$base_fd"
}

# prepare RELEASE: base/ is the bare debootstrap (piuparts starts from it),
# root/ the base with the set-up done. A root that is ready is only looked
# at; the exclusive lock keeps every run out while one is changed.
prepare() {
  local release="$1" dir="$cache/debian-$1"
  source "$source_dir/scripts/Packages.sh"
  mkdir -p "$dir"
  [ -f "$dir/base/.quarterwave-ready" ] && root_is_ready "$dir/root" "$release" && return 0
  exec {prep_fd}>>"$dir/lock"
  flock -x "$prep_fd"
  make_base "$release"
  if [ -d "$dir/root" ] && [ ! -f "$dir/root/.quarterwave-ready" ]; then
    say "the cached Debian $release root is half made: making it again"
    rm -rf "$dir/root"
  elif [ -d "$dir/root" ] && ! chroot_do "$dir/root" sh -c '[ -z "$(dpkg --audit 2>&1)" ]' 2>/dev/null; then
    say "the cached Debian $release root is broken: making it again"
    rm -rf "$dir/root"
  fi
  if [ ! -d "$dir/root" ]; then
    rm -rf "$dir/root.new"
    cp -a "$dir/base" "$dir/root.new"
    rm -f "$dir/root.new/.quarterwave-ready"
    mv "$dir/root.new" "$dir/root"
  fi
  if ! root_is_ready "$dir/root" "$release"; then
    say "setting up the Debian $release root"
    rm -f "$dir/root/.quarterwave-ready"
    local mode
    for mode in $(modes_of "$release"); do
      setup_in_root "$dir/root" "$mode" || break
    done >"$dir/setup.log" 2>&1
    if ! setup_in_root "$dir/root" check $(modes_of "$release") >>"$dir/setup.log" 2>&1; then
      tail -30 "$dir/setup.log" >&2
      die "the set-up failed in the Debian $release root; its log is $dir/setup.log"
    fi
    if ! wasm_libs_in_root "$dir/root" check 2>/dev/null; then
      say "building GMP, MPFR and Google Benchmark for wasm32 in the Debian $release root (a few minutes, once)"
      wasm_libs_in_root "$dir/root" build >>"$dir/setup.log" 2>&1 ||
        { tail -30 "$dir/setup.log" >&2; die "the wasm32 libraries failed to build in the Debian $release root; its log is $dir/setup.log"; }
    fi
    chroot_do "$dir/root" apt-get clean
    touch "$dir/root/.quarterwave-ready"
  fi
  flock -u "$prep_fd"
}

# run RELEASE CMD...: the root through a throwaway overlay, in namespaces of
# its own; the shared lock keeps prepare from changing the root under it.
# The machine's own release runs on the machine itself, in the same
# namespaces, with /tmp and /dev/shm of its own.
run() {
  local release="$1" dir="$cache/debian-$1"
  shift
  debian_codename "$release" >/dev/null
  # The clone first, and its git folder where that lies elsewhere (a git
  # worktree's), then the folders asked for, joined by newlines.
  local binds="$source_dir" d
  d="$(git -C "$source_dir" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
  [ -z "$d" ] || [[ "$d/" == "$source_dir/"* ]] || binds+=$'\n'"$d"
  while [ "${1:-}" = --bind ]; do
    d="$(realpath "$2")"
    [ -d "$d" ] || die "--bind $2: no such folder"
    binds+=$'\n'"$d"
    shift 2
  done
  [ "${1:-}" = -- ] && shift
  if [ "$release" = "$(host_release)" ]; then
    # Folders under /tmp are bound back into the new one.
    exec unshare --mount --propagation private --net --pid --ipc --uts --fork --kill-child --mount-proc bash -c '
      set -e
      src="$1" binds="$2"; shift 2
      mount -t tmpfs tmpfs /dev/shm
      mkdir /dev/shm/.host-tmp
      mount --rbind /tmp /dev/shm/.host-tmp
      mount -t tmpfs tmpfs /tmp
      while IFS= read -r d; do
        case "$d/" in
          /tmp/*) mkdir -p "$d" && mount --rbind "/dev/shm/.host-tmp${d#/tmp}" "$d" ;;
        esac
      done <<<"$binds"
      umount -l /dev/shm/.host-tmp
      rmdir /dev/shm/.host-tmp
      ip link set lo up
      cd "$src"
      exec "$@"
    ' run "$source_dir" "$binds" "$@"
  fi
  prepare "$release"
  exec {run_fd}<"$dir/lock"
  flock -s "$run_fd"
  local scratch
  scratch="$(mktemp -d "$dir/run.XXXXXX")"
  # shellcheck disable=SC2064
  trap "rm -rf '$scratch'" EXIT
  mkdir "$scratch/upper" "$scratch/work" "$scratch/merged"
  local pass=(CI TERM QW_JOBS)
  local env_args=() v
  for v in "${pass[@]}"; do [ -z "${!v+x}" ] || env_args+=("$v=${!v}"); done
  unshare --mount --propagation private --net --pid --ipc --uts --fork --kill-child bash -c '
    set -e
    lower="$1" scratch="$2" binds="$3"; shift 3
    m="$scratch/merged"
    mount -t overlay overlay -o "lowerdir=$lower,upperdir=$scratch/upper,workdir=$scratch/work" "$m"
    mount -t proc proc "$m/proc"
    mount --rbind /dev "$m/dev"
    mount -t tmpfs tmpfs "$m/dev/shm"
    mount -t sysfs sysfs "$m/sys"
    mount -t tmpfs tmpfs "$m/tmp"
    mount -t tmpfs tmpfs "$m/run"
    mkdir -p "$m/run/lock"
    while IFS= read -r d; do
      mkdir -p "$m$d"
      mount --bind "$d" "$m$d"
    done <<<"$binds"
    ip link set lo up
    hostname quarterwave-root
    exec chroot "$m" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
  ' run "$dir/root" "$scratch" "$binds" "${env_args[@]}" bash -c 'cd "$0" && exec "$@"' "$source_dir" "$@"
}

# piuparts RELEASE DEB: Debian's installation tester, from a copy of the bare
# base: DEB installs with its dependencies, is removed and purged, and leaves
# nothing behind. It fetches the dependencies from this machine's sources.
piuparts_run() {
  local release="$1" deb="$2" dir="$cache/debian-$1"
  prepare_base "$release"
  source "$source_dir/scripts/Packages.sh"
  install_missing piuparts >&2
  exec {pp_fd}<"$dir/lock"
  flock -s "$pp_fd"
  local tmp
  tmp="$(mktemp -d /tmp/quarterwave-piuparts.XXXXXX)"
  # shellcheck disable=SC2064
  trap "rm -rf '$tmp'" EXIT
  TMPDIR="$tmp" piuparts --existing-chroot="$dir/base" --distribution="$(debian_codename "$release")" \
    --mirror="$(host_mirror)" --keep-sources-list --no-upgrade-test --tmpdir="$tmp" "$deb"
}

# machine RELEASE [--keep] CMD...: a new machine of RELEASE, as a new user
# gets one: a copy of the bare debootstrap, a clone of this commit at the
# same path, the host's network (apt fetches) and nothing else of the host.
# It is entered as a machine's root is, with pivot_root in mount, process,
# IPC and UTS namespaces of its own: under chroot the kernel refuses a new
# user namespace (scripts/emulated-root.sh). Thrown away at the end unless
# --keep; caches inside it, the roots of the test command included, are its
# own.
machine() {
  local release="$1" dir="$cache/debian-$1" keep=
  shift
  [ "${1:-}" = --keep ] && { keep=1; shift; }
  [ "${1:-}" = -- ] && shift
  [ $# -gt 0 ] || die "usage: $0 machine RELEASE [--keep] -- CMD..."
  prepare_base "$release"
  local commit
  commit="$(git -C "$source_dir" rev-parse HEAD)"
  [ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] ||
    say "uncommitted changes are not on the machine: it holds commit $commit"
  local scratch
  scratch="$(mktemp -d "$cache/machine-$release.XXXXXX")"
  # shellcheck disable=SC2064
  [ -n "$keep" ] || trap "rm -rf '$scratch'" EXIT
  local m="$scratch/root"
  exec {machine_fd}<"$dir/lock"
  flock -s "$machine_fd"
  cp -a "$dir/base" "$m"
  flock -u "$machine_fd"
  rm -f "$m/.quarterwave-ready"
  git clone -q --no-hardlinks "$source_dir" "$m$source_dir"
  git -C "$m$source_dir" checkout -q --detach "$commit"
  local name="debian-$release-machine"
  printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' "$name" >"$m/etc/hosts"
  echo "$name" >"$m/etc/hostname"
  cp -L /etc/resolv.conf "$m/etc/resolv.conf"
  say "Debian $release machine in $m, commit $commit: $*"
  local pass=(TERM QW_JOBS QW_PARTS)
  local env_args=() v
  for v in "${pass[@]}"; do [ -z "${!v+x}" ] || env_args+=("$v=${!v}"); done
  local start=$SECONDS rc=0
  unshare --mount --propagation private --pid --ipc --uts --fork --kill-child bash -c '
    set -e
    m="$1" name="$2"; shift 2
    mount --bind "$m" "$m"
    mount -t proc proc "$m/proc"
    mount -t sysfs sysfs "$m/sys"
    mount --rbind /dev "$m/dev"
    mount -t tmpfs tmpfs "$m/dev/shm"
    mount -t tmpfs tmpfs "$m/tmp"
    mount -t tmpfs tmpfs "$m/run"
    mkdir -p "$m/run/lock"
    hostname "$name"
    cd "$m"
    mkdir -p .old-root
    pivot_root . .old-root
    umount -l /.old-root
    rmdir /.old-root
    exec /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
  ' machine "$m" "$name" "${env_args[@]}" bash -c 'cd "$0" && exec "$@"' "$source_dir" "$@" || rc=$?
  say "the Debian $release machine's command ended with exit $rc after $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s${keep:+; it is kept in $m}"
  return "$rc"
}

case "${1:-}" in
  prepare) [ $# -eq 2 ] || die "usage: $0 prepare RELEASE"; prepare "$2" ;;
  run)
    [ $# -ge 4 ] && [[ " $* " == *" -- "* ]] || die "usage: $0 run RELEASE [--bind DIR]... -- CMD..."
    release="$2"; shift 2; run "$release" "$@" ;;
  machine)
    [ $# -ge 3 ] || die "usage: $0 machine RELEASE [--keep] -- CMD..."
    release="$2"; shift 2; machine "$release" "$@" ;;
  piuparts) [ $# -eq 3 ] || die "usage: $0 piuparts RELEASE DEB"; piuparts_run "$2" "$(realpath "$3")" ;;
  other) case "$(host_release)" in 12) echo 13 ;; 13) echo 12 ;; *) die "this is not Debian 12 or 13" ;; esac ;;
  *) sed -n '2,15p' "$0" >&2; exit 2 ;;
esac
