# arm64 (aarch64, the arm64-v8a phones' processor) with Debian's g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BRISEL_CROSS_TRIPLET aarch64-linux-gnu)
set(BRISEL_QEMU_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
