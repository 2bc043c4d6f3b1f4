#!/usr/bin/env bash
# Builds the page with the machine's emscripten into BUILD (default
# build/web-<emscripten's version>), from the preset web-page, against the
# wasm GMP and MPFR of scripts/wasm-libs.sh (or those under QW_WASM_PREFIX),
# and prints the folder its files are in: BUILD/app. Extra arguments go to
# the configure step; QW_WEB_CXXFLAGS to the compiler.
#   bash scripts/build-web.sh [BUILD] [-DOPTION=...]...
set -euo pipefail
cd "$(dirname "$0")/.."

version="$(emcc -dumpversion)"
build="build/web-$version"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build="$1"
  shift
fi

prefix="${QW_WASM_PREFIX:-}"
[ -n "$prefix" ] || prefix="$(bash scripts/wasm-libs.sh build)"

mkdir -p "$build"
# The compiler's flags from the environment go with the toolchain's own,
# which a CMAKE_CXX_FLAGS given here would replace (-fexceptions among them).
CXXFLAGS="${QW_WEB_CXXFLAGS:-}" cmake --preset web-page -B "$build" -DQW_WASM_PREFIX="$prefix" "$@" \
  >"$build/configure.log" 2>&1 ||
  { tail -20 "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "${QW_JOBS:-6}" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log" >&2; exit 1; }
echo "$build/app"
