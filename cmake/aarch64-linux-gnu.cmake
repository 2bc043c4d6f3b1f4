# Cross-build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; its
# long double is IEEE quad, so Extended is the software one there.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QW_CROSS_TRIPLE aarch64-linux-gnu)
set(QW_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
