# What the Debian cross builds share; the including file sets
# CMAKE_SYSTEM_PROCESSOR, QW_CROSS_TRIPLE and QW_QEMU.
# The target's libraries come from Debian's multiarch packages
# (libmpfr-dev:arm64, libgmp-dev:armhf, ...), where the cross compiler looks.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${QW_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QW_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QW_CROSS_TRIPLE})

set(CMAKE_FIND_ROOT_PATH /usr/${QW_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run, and are listed, under qemu's user-mode emulation, with
# the target's C library from the cross toolchain's root.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QW_QEMU} -L /usr/${QW_CROSS_TRIPLE})
