# wasm32 with Debian's emscripten (3.1.6 on Debian 12, 3.1.69 on 13), which
# works offline from its prebuilt libraries. GMP, MPFR and Google Benchmark
# come from scripts/wasm-libs.sh, which prints the folder to give as
# QW_WASM_PREFIX; without it the newest build for this emscripten in the
# cache is taken.
# Programs run under node, each in its own process: ctest starts the suites
# through CMAKE_CROSSCOMPILING_EMULATOR.
set(QW_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where emscripten is installed")
# The emscripten output that 3.1.6 writes loads its wasm with fetch() when
# fetch is there, which node 18 and later have and which cannot read a file
# path; without it the output reads the file.
find_program(QW_NODE NAMES node nodejs REQUIRED)
execute_process(COMMAND ${QW_NODE} --no-experimental-fetch -e 0 RESULT_VARIABLE qw_node_fetch_flag
                OUTPUT_QUIET ERROR_QUIET)
if(qw_node_fetch_flag EQUAL 0)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QW_NODE} --no-experimental-fetch)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QW_NODE})
endif()
include(${QW_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

if(NOT QW_WASM_PREFIX)
  set(QW_WASM_PREFIX "$ENV{QW_WASM_PREFIX}")
endif()
if(NOT QW_WASM_PREFIX)
  file(GLOB qw_wasm_builds LIST_DIRECTORIES true
       "$ENV{QW_WASM_CACHE}/wasm-${EMSCRIPTEN_VERSION}/gmp-*" "/var/cache/quarterwave/wasm-${EMSCRIPTEN_VERSION}/gmp-*")
  list(SORT qw_wasm_builds ORDER DESCENDING)
  foreach(dir IN LISTS qw_wasm_builds)
    if(EXISTS ${dir}/.ready)
      set(QW_WASM_PREFIX ${dir})
      break()
    endif()
  endforeach()
endif()
if(NOT EXISTS "${QW_WASM_PREFIX}/lib/libmpfr.a")
  message(FATAL_ERROR "no GMP, MPFR and Google Benchmark for wasm32 with emscripten ${EMSCRIPTEN_VERSION}: "
                      "run scripts/wasm-libs.sh build and give the folder it prints as QW_WASM_PREFIX")
endif()
set(QW_WASM_PREFIX ${QW_WASM_PREFIX} CACHE PATH "GMP, MPFR and Google Benchmark built for wasm32" FORCE)
list(APPEND CMAKE_FIND_ROOT_PATH ${QW_WASM_PREFIX})

# The C++ code throws; emscripten's exceptions are off unless asked for.
# 3.1.69's stack is 64 KiB, too small for MPFR reading a text of ten thousand
# characters; 3.1.6 had 5 MiB, which both get. The option was renamed between.
if(EMSCRIPTEN_VERSION VERSION_LESS 3.1.25)
  set(qw_stack -sTOTAL_STACK=5242880)
else()
  set(qw_stack -sSTACK_SIZE=5242880)
endif()
set(CMAKE_C_FLAGS_INIT "-fexceptions -isystem ${QW_WASM_PREFIX}/include")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -isystem ${QW_WASM_PREFIX}/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions ${qw_stack} -sALLOW_MEMORY_GROWTH=1 -L${QW_WASM_PREFIX}/lib")
# Debian's emscripten finds its JavaScript modules (acorn, for the optimised
# link) there, which a node that is not Debian's own does not look in.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env --modify NODE_PATH=path_list_prepend:/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CXX_LINKER_LAUNCHER})
