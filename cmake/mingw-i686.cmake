# Cross-build for i686 Windows with Debian's mingw-w64 (POSIX thread model).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
