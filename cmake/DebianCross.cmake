# What the Debian cross builds share; the including file sets
# CMAKE_SYSTEM_PROCESSOR, QW_CROSS_TRIPLE and QW_QEMU.
# The target's libraries come from Debian's multiarch packages
# (libmpfr-dev:arm64, qt6-base-dev:armhf, ...), where the cross compiler looks.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${QW_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QW_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QW_CROSS_TRIPLE})

# "/" as well, because multiarch packages install into /usr/lib/<triple>, not
# under the toolchain's root; CMAKE_LIBRARY_ARCHITECTURE keeps the search to
# the target's folders there (/usr/lib/<triple>/cmake/Qt6, ...).
set(CMAKE_FIND_ROOT_PATH /usr/${QW_CROSS_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's .pc files only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QW_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# Qt's code generators (moc, rcc, uic) run on the build machine: the host's
# own Qt tools (qt6-base-dev-tools), found through its CMake files.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# Test programs run, and are listed, under qemu's user-mode emulation, with
# the target's loader from the multiarch libc6:<arch>, the same build as the
# C library it then finds in /lib/<triple>. The cross toolchain's loader in
# /usr/<triple> is another build of glibc, and with that pair the first
# thread a program starts never runs.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QW_QEMU} -L /)
