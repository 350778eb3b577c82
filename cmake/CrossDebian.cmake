# Shared part of the cross toolchains (cmake/toolchain-*.cmake): Debian's cross compiler for the
# triplet BRISEL_CROSS_TRIPLET, the libraries from the multiarch -dev packages of that
# architecture (installed beside the build machine's own, scripts/install-deps), and qemu-user to
# run what was built: ctest's test discovery and runs go through CMAKE_CROSSCOMPILING_EMULATOR,
# and programs that the tests start themselves through the kernel's binfmt entries.
#
# qemu runs without -L: the multiarch libc6 package puts the target's loader where the program
# asks for it (/lib/ld-linux-*.so.*), and pairing the cross compiler's own loader (/usr/TRIPLET/lib)
# with the multiarch libc hangs the first thread that starts.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${BRISEL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BRISEL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${BRISEL_CROSS_TRIPLET})
# pkgconf's wrapper reads only the target's .pc files.
set(PKG_CONFIG_EXECUTABLE ${BRISEL_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config of the target")
find_program(BRISEL_QEMU ${BRISEL_QEMU_NAME} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRISEL_QEMU})
# Headers and libraries of the target only; programs (javac, gzip, xvfb-run) of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
