#!/usr/bin/env bash
# The ARM packages as a Raspberry Pi's owner gets them: each installed with
# apt into a Debian root of its architecture and of each release it is for
# (scripts/emulated-root.sh, qemu through a binfmt_misc of its own), its
# dependencies fetched from that release's archive, and the installed
# program driven on Xvfb as a user would (tests/e2e/ProgramE2E.py, both
# locales): the stripped, hardened build that the release holds. Each is
# also given to lintian of the release it is installed on.
#
#   ArmPackageTest.sh DIST LAYOUT_TOOL          both steps
#   ArmPackageTest.sh install DIST WORK         the installs, into WORK (needs the network)
#   ArmPackageTest.sh run WORK LAYOUT_TOOL      the programs installed in WORK
#
# DIST holds quarterwave_<version>_arm64.deb, _armhf.deb (Debian 12) and
# quarterwave_<version>+deb13_armhf.deb (Debian 13); LAYOUT_TOOL is a
# DfmLayout this machine can run. Needs root.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
roots="$source_dir/scripts/emulated-root.sh"

# (package, release, architecture): the arm64 package serves both releases;
# 32-bit Debian 13 has a package of its own.
rows() {
  local dist="$1" v
  v="$(dpkg-deb -f "$(echo "$dist"/quarterwave_*_arm64.deb)" Version)"
  echo "quarterwave_${v}_arm64.deb 12 arm64"
  echo "quarterwave_${v}_arm64.deb 13 arm64"
  echo "quarterwave_${v}_armhf.deb 12 armhf"
  echo "quarterwave_${v}+deb13_armhf.deb 13 armhf"
}

# install_one DIST WORK DEB RELEASE ARCH: one package into one root, then
# that release's lintian on it; what it says goes to WORK/<copy>.report.
install_one() {
  local dist="$1" work="$2" deb="$3" release="$4" arch="$5"
  local copy="$work/debian-$release-$arch"
  rm -rf "$copy"
  # The root's own dpkg says what is installed.
  if bash "$roots" install "$release" "$arch" "$copy" "$dist/$deb" >"$copy.log" 2>&1 &&
      bash "$roots" exec "$arch" "$copy" dpkg-query -W -f='${Status} ${Version} ${Architecture}' quarterwave \
        >"$copy.installed" 2>>"$copy.log"; then
    echo "$deb on Debian $release $arch: installed by apt with $(grep -c '^Unpacking ' "$copy.log") packages;" \
      "$(cat "$copy.installed")"
    echo "$deb" >"$copy/deb"
    # lintian of the release the package is installed on.
    if bash "$source_dir/scripts/debian-root.sh" run "$release" --bind "$dist" -- \
        bash tests/package/Lintian.sh "$dist/$deb" >"$copy.lintian" 2>&1; then
      echo "$deb, Debian $release: $(head -1 "$copy.lintian"); $(tail -1 "$copy.lintian")"
    else
      echo "$deb, Debian $release: lintian FAILED"
      cat "$copy.lintian"
      return 1
    fi
  else
    echo "$deb on Debian $release $arch: FAILED to install"
    tail -30 "$copy.log"
    rm -rf "$copy"
    return 1
  fi
}

# All four side by side: each root's dpkg runs under qemu on one core.
install_all() {
  local dist work failed=0 deb release arch pids=() reports=() i
  dist="$(realpath "$1")"
  mkdir -p "$2"
  work="$(realpath "$2")"
  while read -r deb release arch; do
    install_one "$dist" "$work" "$deb" "$release" "$arch" >"$work/debian-$release-$arch.report" 2>&1 &
    pids+=("$!")
    reports+=("$work/debian-$release-$arch.report")
  done < <(rows "$dist")
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then cat "${reports[$i]}"; else failed=1; cat "${reports[$i]}" >&2; fi
  done
  return "$failed"
}

run_all() {
  local work layout failed=0 copy
  work="$(realpath "$1")"
  layout="$(realpath "$2")"
  local scratch
  scratch="$(mktemp -d /tmp/quarterwave-armpkg.XXXXXX)"
  # shellcheck disable=SC2064
  trap "rm -rf '$scratch'" EXIT
  for copy in "$work"/debian-*-*/; do
    copy="${copy%/}"
    local name="${copy##*/}" arch="${copy##*-}" release
    release="${name#debian-}" release="${release%-*}"
    [ -f "$copy/deb" ] || continue
    # The program as installed, under the file name the suite expects; the
    # same process too, so that the window's pid is the one the suite started.
    mkdir -p "$scratch/$name"
    printf '#!/bin/sh\nexec bash "%s" exec %s "%s" /usr/bin/quarterwave "$@"\n' "$roots" "$arch" "$copy" \
      >"$scratch/$name/quarterwave"
    chmod +x "$scratch/$name/quarterwave"
    for locale in C ru_RU.UTF-8; do
      if /usr/bin/python3 "$source_dir/tests/e2e/ProgramE2E.py" --binary "$scratch/$name/quarterwave" \
          --layout "$layout" --locale "$locale" >"$scratch/$name-$locale.log" 2>&1; then
        echo "$(cat "$copy/deb") installed on Debian $release $arch, $locale: $(tail -1 "$scratch/$name-$locale.log")"
      else
        failed=1
        echo "$(cat "$copy/deb") installed on Debian $release $arch, $locale: FAILED" >&2
        cat "$scratch/$name-$locale.log" >&2
      fi
    done
  done
  return "$failed"
}

case "${1:-}" in
  install) [ $# -eq 3 ] || { sed -n '9,11p' "$0" >&2; exit 2; }; install_all "$2" "$3" ;;
  run) [ $# -eq 3 ] || { sed -n '9,11p' "$0" >&2; exit 2; }; run_all "$2" "$3" ;;
  *)
    [ $# -eq 2 ] || { sed -n '9,11p' "$0" >&2; exit 2; }
    work="$(mktemp -d /tmp/quarterwave-armroots.XXXXXX)"
    trap 'rm -rf "$work"' EXIT
    rc=0
    install_all "$1" "$work" || rc=1
    (run_all "$work" "$2") || rc=1
    exit "$rc"
    ;;
esac
