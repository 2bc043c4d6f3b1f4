#!/usr/bin/env bash
# Builds the release files into dist/: the Debian package for amd64, arm64
# and armhf, a zip and a Windows Installer package for each Windows target,
# and SHA256SUMS, all on Debian 12; and on Debian 13 the armhf package again,
# for 32-bit systems of that release, whose Qt has 64-bit time_t. Each half
# runs on this machine when it is that release, else in a root of it
# (scripts/debian-root.sh, which needs root). Two runs from the same commit
# give the same bytes, whatever the build directory
# (tests/package/ReproducibleTest.sh).
#
# Arguments go to the Linux configure step: the publisher's values, e.g.
#   bash scripts/release.sh -DQW_PACKAGE_MAINTAINER="Name <address>"
# QW_RELEASE_BUILD (default build/release-files) and QW_DIST (default dist) move the
# build trees and the output.
#
# Authenticode: with QW_SIGN_CERT (the certificate and its chain, PEM) and
# QW_SIGN_KEY (its private key, PEM), each exe and each installer is signed
# with osslsigncode, and time-stamped when QW_SIGN_TIMESTAMP_URL names a
# time-stamp server. Without them nothing is signed and the files are
# reproducible.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/Packages.sh
source_dir="$PWD"
build="$(realpath -m "${QW_RELEASE_BUILD:-build/release-files}")"
dist="$(realpath -m "${QW_DIST:-dist}")"
jobs="${QW_JOBS:-8}"
on="${QW_RELEASE_ON:-}"

# Called without QW_RELEASE_ON: the files of each release built on it, then the sums.
if [ -z "$on" ]; then
  host="$(. /etc/os-release && echo "${VERSION_ID%%.*}")"
  rm -rf "$build" "$dist"
  mkdir -p "$build" "$dist"
  # One commit's time for both parts, even if a commit lands between them.
  epoch="$(git -C "$source_dir" log -1 --format=%ct)"
  for release in 12 13; do
    vars=(QW_RELEASE_ON="$release" QW_RELEASE_BUILD="$build" QW_DIST="$dist" QW_JOBS="$jobs"
      QW_RELEASE_EPOCH="$epoch")
    if [ "$release" = "$host" ]; then
      env "${vars[@]}" bash "$source_dir/scripts/release.sh" "$@"
    else
      binds=(--bind "$build" --bind "$dist")
      # The signing files, which only the Windows files of the Debian 12 half use.
      if [ "$release" = 12 ]; then
        for v in QW_SIGN_CERT QW_SIGN_KEY QW_SIGN_TIMESTAMP_URL; do
          [ -z "${!v:-}" ] || vars+=("$v=${!v}")
        done
        for f in "${QW_SIGN_CERT:-}" "${QW_SIGN_KEY:-}"; do
          [ -z "$f" ] || binds+=(--bind "$(dirname "$(realpath "$f")")")
        done
      fi
      sudo_if_needed bash scripts/debian-root.sh run "$release" "${binds[@]}" -- env "${vars[@]}" bash scripts/release.sh "$@"
    fi
  done
  (cd "$dist" && sha256sum -- *.deb *.zip *.msi >SHA256SUMS)
  echo "== $dist"
  ls -l "$dist"
  cat "$dist/SHA256SUMS"
  exit 0
fi
case "$on" in 12 | 13) ;; *) echo "QW_RELEASE_ON is 12 or 13, not $on" >&2; exit 2 ;; esac
release="$(. /etc/os-release && echo "${VERSION_ID%%.*}")"
[ "$release" = "$on" ] || { echo "QW_RELEASE_ON=$on runs on Debian $on, not $release" >&2; exit 2; }
case "$on" in
  12)
    install_missing cmake ninja-build g++ make pkg-config qt6-base-dev libgl-dev librsvg2-bin dpkg-dev file python3 git \
      g++-mingw-w64-i686 g++-mingw-w64-x86-64 wixl msitools \
      qt6-base-dev-tools g++-aarch64-linux-gnu qt6-base-dev:arm64 libgl-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64 \
      g++-arm-linux-gnueabihf qt6-base-dev:armhf libgl-dev:armhf libmpfr-dev:armhf libgmp-dev:armhf
    ;;
  13)
    install_missing cmake ninja-build g++ make pkg-config qt6-base-dev librsvg2-bin dpkg-dev file python3 git \
      qt6-base-dev-tools g++-arm-linux-gnueabihf qt6-base-dev:armhf libgl-dev:armhf libmpfr-dev:armhf libgmp-dev:armhf
    ;;
esac

# Every time stamp that ends up in a file is the commit's.
SOURCE_DATE_EPOCH="${QW_RELEASE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
  echo "warning: uncommitted changes; these files are not those of $(git -C "$source_dir" rev-parse --short HEAD)" >&2
fi
export LC_ALL=C TZ=UTC
umask 022

# Only the Windows files are signed, and only the Debian 12 half makes them.
if [ "$on" != 12 ]; then
  unset QW_SIGN_CERT QW_SIGN_KEY QW_SIGN_TIMESTAMP_URL
elif [ -n "${QW_SIGN_CERT:-}${QW_SIGN_KEY:-}" ]; then
  [ -f "${QW_SIGN_CERT:-}" ] && [ -f "${QW_SIGN_KEY:-}" ] || { echo "QW_SIGN_CERT and QW_SIGN_KEY name no files" >&2; exit 2; }
  install_missing osslsigncode
fi
# Signs a Windows file in place, when the publisher gave a certificate.
sign() {
  [ -n "${QW_SIGN_CERT:-}" ] || return 0
  osslsigncode sign -certs "$QW_SIGN_CERT" -key "$QW_SIGN_KEY" -h sha256 -n "$2" \
    ${QW_SIGN_TIMESTAMP_URL:+-ts "$QW_SIGN_TIMESTAMP_URL"} -in "$1" -out "$1.signed" >/dev/null
  mv "$1.signed" "$1"
}

# Neither tree's path may reach the binaries; the later option wins where
# the build tree lies inside the sources.
prefix_map="-ffile-prefix-map=$source_dir=. -ffile-prefix-map=$build=build"

# debian_package ARCH PRESET TREE CMAKE-ARGS...: the package cross-built for
# ARCH against the target's multiarch Qt, with the target's own build flags,
# and dpkg-shlibdeps under dpkg-architecture -a reading the target's libraries
# and their shlibs.
debian_package() {
  local arch="$1" preset="$2" tree="$3"
  shift 3
  (
    CPPFLAGS="$(DEB_HOST_ARCH=$arch dpkg-buildflags --get CPPFLAGS)"
    CXXFLAGS="$(DEB_HOST_ARCH=$arch dpkg-buildflags --get CXXFLAGS) $CPPFLAGS $prefix_map -ffunction-sections -fdata-sections"
    LDFLAGS="$(DEB_HOST_ARCH=$arch dpkg-buildflags --get LDFLAGS) -Wl,--gc-sections"
    export CPPFLAGS CXXFLAGS LDFLAGS
    cmake -S "$source_dir" --preset "$preset" -B "$build/$tree" -DQW_BUILD_TESTS=OFF "$@" >/dev/null
    cmake --build "$build/$tree" -j "$jobs" >"$build/$tree.log" 2>&1 || { tail -30 "$build/$tree.log"; exit 1; }
    cd "$build/$tree" && dpkg-architecture -a "$arch" -c cpack -G DEB >"$build/cpack-$tree.log" 2>&1 ||
      { cat "$build/cpack-$tree.log"; exit 1; }
  )
}

# On Debian 13: the armhf package for it, against 13's time64 Qt.
if [ "$on" = 13 ]; then
  echo "== Debian package, armhf, for Debian 13"
  debian_package armhf linux-armhf-gui linux-armhf-deb13 -DQW_PACKAGE_DEBIAN_RELEASE=13 "$@"
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/linux-armhf-deb13/CMakeCache.txt")"
  program="$(cat "$build/linux-armhf-deb13/ProgramName")"
  cp "$build/linux-armhf-deb13/${program}_${version}+deb13_armhf.deb" "$dist/"
  exit 0
fi

echo "== Debian package"
(
  CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS $prefix_map -ffunction-sections -fdata-sections"
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,--gc-sections"
  export CPPFLAGS CXXFLAGS LDFLAGS
  cmake -S "$source_dir" --preset package -B "$build/linux" "$@" >/dev/null
  cmake --build "$build/linux" -j "$jobs" >"$build/linux.log" 2>&1 || { tail -30 "$build/linux.log"; exit 1; }
  cd "$build/linux" && cpack -G DEB >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log"; exit 1; }
)
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/linux/CMakeCache.txt")"
program="$(cat "$build/linux/ProgramName")"
# The publisher's home page, given to the Linux configure, is the installers' too.
homepage="$(sed -n 's/^QW_HOMEPAGE:[A-Z]*=//p' "$build/linux/CMakeCache.txt")"
title="$(sed -n 's/^ *Application->Title = "\(.*\)";$/\1/p' app/Project1.cpp)"
cp "$build/linux/${program}_${version}_amd64.deb" "$dist/"

# The same package for Raspberry Pi OS and the other ARM ports of Debian,
# cross-built against the target's multiarch Qt, with the same publisher's
# values and the target's own build flags.
for arch in arm64 armhf; do
  case "$arch" in arm64) preset=linux-aarch64-gui ;; armhf) preset=linux-armhf-gui ;; esac
  echo "== Debian package, $arch"
  debian_package "$arch" "$preset" "linux-$arch" "$@"
  cp "$build/linux-$arch/${program}_${version}_$arch.deb" "$dist/"
done

for target in i686 x86_64; do
  echo "== Windows $target"
  name="$program-$version-windows-$target"
  (
    unset CPPFLAGS LDFLAGS
    export CXXFLAGS="$prefix_map"
    cmake -S "$source_dir" --preset "windows-$target" -B "$build/windows-$target" -DQW_BUILD_TESTS=OFF \
      -DQW_HOMEPAGE="$homepage" >/dev/null
    cmake --build "$build/windows-$target" -j "$jobs" >"$build/windows-$target.log" 2>&1 ||
      { tail -30 "$build/windows-$target.log"; exit 1; }
  )
  stage="$build/stage-$target"
  mkdir -p "$stage"
  "$target-w64-mingw32-strip" -o "$stage/$program.exe" "$build/windows-$target/app/$program.exe"
  sign "$stage/$program.exe" "$title"
  # Notepad before Windows 10 reads UTF-8 only with a byte-order mark, and
  # lines only with CR LF.
  sed "s/@VERSION@/$version/g; s/@PROGRAM@/$program/g" packaging/windows/README.txt.in |
    python3 -c 'import sys; sys.stdout.buffer.write(b"\xef\xbb\xbf" + sys.stdin.buffer.read().replace(b"\n", b"\r\n"))' \
    >"$stage/README.txt"
  python3 -c 'import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().replace(b"\n", b"\r\n"))' \
    <LICENSE >"$stage/LICENSE"
  # The run-time linked into the exe, and the notices its licences ask for:
  # mingw-w64's, as the Debian package that built it states them.
  {
    cat packaging/NOTICES.txt
    printf '\n\nThe notices of mingw-w64 (its run-time and winpthreads), from %s:\n\n' \
      /usr/share/doc/mingw-w64-common/copyright
    cat /usr/share/doc/mingw-w64-common/copyright
  } | python3 -c 'import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().replace(b"\n", b"\r\n"))' \
    >"$stage/NOTICES.txt"
  python3 scripts/release-zip.py "$dist/$name.zip" "$SOURCE_DATE_EPOCH" \
    "$name/$program.exe=$stage/$program.exe" "$name/README.txt=$stage/README.txt" "$name/LICENSE=$stage/LICENSE" \
    "$name/NOTICES.txt=$stage/NOTICES.txt"
  # The installer holds the same stripped exe as the zip.
  case "$target" in i686) msi_arch=x86 ;; x86_64) msi_arch=x64 ;; esac
  python3 scripts/release-msi.py "$dist/$name.msi" "$SOURCE_DATE_EPOCH" "$msi_arch" \
    "$build/windows-$target/program.wxs" packaging/windows/ui "$stage/$program.exe" app/MainIcon.ico \
    "$stage/LICENSE" "$stage/NOTICES.txt"
  # Last, once every table is in: the signature covers them all.
  sign "$dist/$name.msi" "$title"
done


# The browser edition: the page's static files, for any web server.
echo "== Web"
name="$program-$version-web"
install_missing emscripten nodejs >/dev/null
site="$(QW_WEB_CXXFLAGS="$prefix_map" bash scripts/build-web.sh "$build/web")"
stage="$build/stage-web"
mkdir -p "$stage"
# The GMP and MPFR linked into the wasm, and the notices their licences ask for.
{
  cat packaging/NOTICES.txt
  for p in libgmp10 libmpfr6; do
    printf '\n\nThe notices of %s, linked into quarterwave.wasm, from /usr/share/doc/%s/copyright:\n\n' "$p" "$p"
    cat "/usr/share/doc/$p/copyright"
  done
} >"$stage/NOTICES.txt"
members=()
for f in index.html page.js quarterwave.css manifest.webmanifest sw.js quarterwave.js quarterwave.wasm \
  MainIcon.ico MainIcon.svg; do
  members+=("$name/$f=$site/$f")
done
python3 scripts/release-zip.py "$dist/$name.zip" "$SOURCE_DATE_EPOCH" "${members[@]}" \
  "$name/LICENSE=LICENSE" "$name/NOTICES.txt=$stage/NOTICES.txt"
