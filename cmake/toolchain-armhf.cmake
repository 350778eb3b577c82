# 32-bit ARM (armv7-a with VFPv3-D16, hard float: Debian's armhf, close to the armeabi-v7a phones)
# with Debian's g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(BRISEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(BRISEL_QEMU_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
