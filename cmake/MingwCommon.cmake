# What both Windows targets share; the including file sets CMAKE_SYSTEM_PROCESSOR.
set(QW_MINGW_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QW_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only system DLLs at run time: the compiler's own libraries go into the .exe.
# Sections of their own let the linker drop what nothing calls; the static
# run-time comes mostly in one piece, so this saves a few KB, not more.
# --no-insert-timestamp: the link time in the PE header would make every
# build's bytes differ.
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections -Wl,--no-insert-timestamp")

# Test programs run, and are listed, under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run.sh)
