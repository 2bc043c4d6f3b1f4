# Cross-build for 32-bit ARM Linux (armhf) with Debian's
# g++-arm-linux-gnueabihf; its long double is double, so Extended is the
# software one there.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QW_CROSS_TRIPLE arm-linux-gnueabihf)
set(QW_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
