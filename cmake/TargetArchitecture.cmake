# What the build is for, where it matters outside the compiler: the Debian architecture of the
# target (the package's label, and which Java VM can load the libraries), and that Java VM.

# The compiler's multiarch triplet names the target; dpkg-architecture gives its Debian name.
set(BRISEL_DEB_ARCHITECTURE "" CACHE STRING "Debian architecture of the target (empty: found)")
if(NOT BRISEL_DEB_ARCHITECTURE)
  find_program(DPKG_ARCHITECTURE_PROGRAM dpkg-architecture)
  if(CMAKE_LIBRARY_ARCHITECTURE AND DPKG_ARCHITECTURE_PROGRAM)
    execute_process(COMMAND ${DPKG_ARCHITECTURE_PROGRAM} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE BRISEL_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  if(NOT BRISEL_DEB_ARCHITECTURE AND CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN)
    message(WARNING "No Debian architecture for ${CMAKE_LIBRARY_ARCHITECTURE}: set BRISEL_DEB_ARCHITECTURE")
  endif()
endif()

# The Java VM that loads what is built here: the build machine's, or in a cross build the
# target's (Debian's OpenJDK of that architecture, which the kernel starts through qemu). javac
# is always the build machine's: class files are the same on every processor.
if(CMAKE_CROSSCOMPILING)
  file(GLOB _target_java_homes /usr/lib/jvm/java-*-openjdk-${BRISEL_DEB_ARCHITECTURE})
  list(TRANSFORM _target_java_homes APPEND /bin)
  find_program(BRISEL_JAVA_VM java PATHS ${_target_java_homes} NO_DEFAULT_PATH)
else()
  find_program(BRISEL_JAVA_VM java)
endif()
find_program(BRISEL_JAVAC javac)
