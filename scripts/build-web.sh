#!/usr/bin/env bash
# Builds the page with the machine's emscripten into BUILD (default
# build/web-<emscripten's version>), against the wasm GMP and MPFR of
# scripts/wasm-libs.sh (or those under QW_WASM_PREFIX), and prints the
# folder its files are in: BUILD/app. Extra arguments go to the configure step.
#   bash scripts/build-web.sh [BUILD] [-DOPTION=...]...
set -euo pipefail
cd "$(dirname "$0")/.."

version="$(emcc -dumpversion)"
build="build/web-$version"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build="$1"
  shift
fi

# emcc's JavaScript optimiser needs Debian's acorn, which a node from
# elsewhere (NodeSource's) does not look for where Debian keeps it.
if ! node -e "require.resolve('acorn')" 2>/dev/null; then
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
fi

prefix="${QW_WASM_PREFIX:-}"
[ -n "$prefix" ] || prefix="$(bash scripts/wasm-libs.sh build)"
[ -f "$prefix/lib/libmpfr.a" ] || { echo "build-web: no wasm MPFR under $prefix" >&2; exit 1; }

mkdir -p "$build"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQW_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fexceptions -I$prefix/include ${QW_WEB_CXXFLAGS:-}" \
  -DCMAKE_EXE_LINKER_FLAGS="-fexceptions -L$prefix/lib" "$@" >"$build/configure.log" 2>&1 ||
  { tail -20 "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "${QW_JOBS:-6}" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log" >&2; exit 1; }
echo "$build/app"
