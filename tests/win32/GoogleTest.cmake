# GoogleTest for the target, built from Debian's source package: there is no
# mingw-w64 build of it to find.
set(QW_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QW_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Every Windows suite's exe waits at its end for its threads to have started.
if(WIN32)
  target_sources(gtest INTERFACE ${CMAKE_CURRENT_LIST_DIR}/ThreadsStarted.cpp)
endif()
