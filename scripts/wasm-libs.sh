#!/usr/bin/env bash
# GMP, MPFR and Google Benchmark for wasm32, built with the machine's
# emscripten from Debian's own source packages of the versions this machine
# has installed, once, into
# a cache outside the clone that the emscripten builds find them in
# (cmake/emscripten.cmake).
#
#   wasm-libs.sh build    build them unless cached, then print their folder
#   wasm-libs.sh prefix   print the folder they are (or would be) in
#   wasm-libs.sh check    exit 0 if they are built
#
# The folder is ${QW_WASM_CACHE:-/var/cache/quarterwave}/wasm-EMSCRIPTEN/
# gmp-VERSION-mpfr-VERSION-benchmark-VERSION. Two builds at once take turns on a lock; the
# second finds the first's result. The sources come through a scratch apt
# configuration with a deb-src line of its own, so that the machine's package
# sources are left as they are; that needs the network once per version.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$source_dir/scripts/Packages.sh"

say() { echo "wasm-libs: $*" >&2; }
die() { say "$*"; exit 1; }

cache="${QW_WASM_CACHE:-/var/cache/quarterwave}"
command -v emcc >/dev/null || die "no emcc: install Debian's emscripten"
# Debian's emscripten finds its JavaScript modules (acorn) there, which a
# node that is not Debian's own does not look in.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emscripten="$(emcc -dumpversion)"
arch="$(dpkg --print-architecture)"
installed() { dpkg-query -W -f='${source:Version}' "$1:$arch" 2>/dev/null || die "$1 is not installed"; }
gmp_version="$(installed libgmp10)"
mpfr_version="$(installed libmpfr6)"
benchmark_version="$(installed libbenchmark-dev)"
# An epoch's colon stays out of the folder's name.
prefix="$cache/wasm-$emscripten/gmp-${gmp_version#*:}-mpfr-${mpfr_version#*:}-benchmark-${benchmark_version#*:}"

is_built() { [ -f "$prefix/.ready" ]; }

# fetch_sources DIR: gmp and mpfr4 of the installed versions, unpacked with
# Debian's patches applied, under DIR.
fetch_sources() {
  local dir="$1" codename mirror
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  mirror="$(host_mirror)"
  mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" "$dir/apt/parts" "$dir/src"
  local release
  release="$(. /etc/os-release && echo "${VERSION_ID%%.*}")"
  debian_sources "$release" "$mirror" | sed 's/^deb /deb-src /' >"$dir/apt/sources.list"
  local apt=(apt-get -q -o Dir::Etc::SourceList="$dir/apt/sources.list" -o Dir::Etc::SourceParts="$dir/apt/parts"
    -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache="$dir/apt/cache" -o APT::Sandbox::User=root)
  say "fetching the sources of gmp $gmp_version, mpfr4 $mpfr_version and benchmark $benchmark_version"
  "${apt[@]}" update >"$dir/apt.log" 2>&1 || { tail -5 "$dir/apt.log" >&2; die "apt-get update for the sources failed"; }
  (cd "$dir/src" && "${apt[@]}" source --only-source "gmp=$gmp_version" "mpfr4=$mpfr_version" \
    "benchmark=$benchmark_version") >>"$dir/apt.log" 2>&1 ||
    { tail -5 "$dir/apt.log" >&2; die "apt-get source failed; see $dir/apt.log"; }
}

build() {
  local work="$1" jobs="${QW_JOBS:-6}" stage="$1/stage"
  local gmp mpfr benchmark
  gmp="$(find "$work/src" -maxdepth 1 -type d -name 'gmp-*' | head -1)"
  mpfr="$(find "$work/src" -maxdepth 1 -type d -name 'mpfr4-*' | head -1)"
  benchmark="$(find "$work/src" -maxdepth 1 -type d -name 'benchmark-*' | head -1)"
  [ -n "$gmp" ] && [ -n "$mpfr" ] && [ -n "$benchmark" ] ||
    die "the unpacked sources are not where expected under $work/src"
  local build_triple
  build_triple="$(gcc -dumpmachine)"
  # No assembly and no host: GMP's plain C limbs, 32 bits in wasm32. Debian's
  # source has no manual, whose folder the unregenerated build still visits.
  say "building GMP for wasm32 (a few minutes)"
  mkdir -p "$gmp/doc"
  printf 'all:\n\t@:\n.DEFAULT:\n\t@:\n' >"$gmp/doc/Makefile.in"
  (cd "$gmp" && emconfigure ./configure --host=none --build="$build_triple" --disable-assembly \
      --enable-static --disable-shared --enable-cxx --prefix="$stage" CC_FOR_BUILD=gcc CFLAGS=-O2 \
      CXXFLAGS="-O2 -fexceptions" &&
    emmake make -j "$jobs" && emmake make install) >"$work/gmp.log" 2>&1 ||
    { tail -20 "$work/gmp.log" >&2; die "GMP failed to build; see $work/gmp.log"; }
  # MPFR's configure cannot run its probes of the target's floating point
  # when cross-compiling: wasm32's double is IEEE binary64 and its long
  # double IEEE binary128, both little-endian, with subnormals and signed
  # zeros, a quiet division by zero and NaN unequal to itself; clang has no
  # float-conversion bug to work around with -ffloat-store.
  say "building MPFR for wasm32"
  (cd "$mpfr" && emconfigure ./configure --host=wasm32-unknown-emscripten --build="$build_triple" \
      --enable-static --disable-shared --with-gmp="$stage" --prefix="$stage" CFLAGS=-O2 \
      mpfr_cv_c_double_format="IEEE double, little endian" \
      mpfr_cv_c_long_double_format="IEEE quad, little endian" mpfr_cv_gcc_floatconv_bug=no \
      mpfr_cv_have_subnorm_dbl=yes mpfr_cv_have_subnorm_flt=yes mpfr_cv_have_signedz=yes \
      mpfr_cv_errdivzero=no mpfr_cv_nanisnan=no &&
    emmake make -j "$jobs" -C src && emmake make -C src install) \
    >"$work/mpfr.log" 2>&1 || { tail -20 "$work/mpfr.log" >&2; die "MPFR failed to build; see $work/mpfr.log"; }
  # Its version comes from git unless given, as Debian's build gives it.
  local upstream="${benchmark_version#*:}"
  upstream="${upstream%-*}"
  say "building Google Benchmark for wasm32"
  (emcmake cmake -S "$benchmark" -B "$work/benchmark-build" -DCMAKE_BUILD_TYPE=Release -DGIT_VERSION="$upstream" \
      -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_INSTALL_LIBDIR=lib -DBENCHMARK_ENABLE_TESTING=OFF \
      -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF \
      -DCMAKE_CXX_FLAGS=-fexceptions &&
    cmake --build "$work/benchmark-build" -j "$jobs" && cmake --install "$work/benchmark-build") \
    >"$work/benchmark.log" 2>&1 || { tail -20 "$work/benchmark.log" >&2; die "Google Benchmark failed to build; see $work/benchmark.log"; }
  [ -f "$stage/lib/libgmp.a" ] && [ -f "$stage/lib/libmpfr.a" ] && [ -f "$stage/include/mpfr.h" ] &&
    [ -f "$stage/lib/libbenchmark.a" ] || die "the build left no libgmp.a, libmpfr.a, mpfr.h or libbenchmark.a in $stage"
}

case "${1:-}" in
  prefix) echo "$prefix" ;;
  check) is_built ;;
  build)
    if ! is_built; then
      mkdir -p "$(dirname "$prefix")"
      exec {lock_fd}>>"$(dirname "$prefix")/lock"
      flock -x "$lock_fd"
      if ! is_built; then
        say "no GMP, MPFR and Google Benchmark for wasm32 with emscripten $emscripten in $prefix: building them (once)"
        work="$(mktemp -d "$(dirname "$prefix")/build.XXXXXX")"
        # A failed build's logs are kept beside the cache; its sources are not.
        trap 'rc=$?; [ $rc -eq 0 ] || { mkdir -p "$work.logs"; cp "$work"/*.log "$work.logs/" 2>/dev/null || true
              say "the logs are in $work.logs"; }; rm -rf "$work"; exit $rc' EXIT
        fetch_sources "$work"
        build "$work"
        rm -rf "$prefix"
        mkdir -p "$prefix"
        cp -a "$work/stage/include" "$work/stage/lib" "$prefix/"
        echo "gmp $gmp_version, mpfr4 $mpfr_version, benchmark $benchmark_version, emscripten $emscripten" \
          >"$prefix/.ready"
        say "built into $prefix"
      fi
      flock -u "$lock_fd"
    fi
    echo "$prefix"
    ;;
  *) sed -n '2,16p' "$0" >&2; exit 2 ;;
esac
