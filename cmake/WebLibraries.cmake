# The libraries of the web build, from the prefix of static libraries built with emscripten
# (BRISEL_WEB_PREFIX; scripts/web builds it). They get the names the native build's pkg-config
# and package configs give them, so the engine's CMakeLists are the same for both. libcurl and
# the JDK are not among them: the browser fetches (engine/net/FetchTransport.h), and no Java VM
# ever loads the page (only jni.h's types are compiled).

set(BRISEL_WEB_PREFIX "$ENV{BRISEL_WEB_PREFIX}" CACHE PATH "Prefix of the web build's libraries")
if(NOT BRISEL_WEB_PREFIX OR NOT EXISTS "${BRISEL_WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "BRISEL_WEB_PREFIX ('${BRISEL_WEB_PREFIX}') holds no libraries built for the "
                      "web: build them with scripts/web, or point BRISEL_WEB_PREFIX at them")
endif()

function(brisel_web_library name)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib IN LISTS W_LIBS)
    set(file "${BRISEL_WEB_PREFIX}/lib/lib${lib}.a")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "the web prefix has no ${file}")
    endif()
    list(APPEND files "${file}")
  endforeach()
  set(includes "${BRISEL_WEB_PREFIX}/include")
  foreach(dir IN LISTS W_INCLUDES)
    list(APPEND includes "${BRISEL_WEB_PREFIX}/include/${dir}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${files};${W_LINK}")
endfunction()

brisel_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES SDL2)
brisel_web_library(PkgConfig::JPEG LIBS jpeg)
brisel_web_library(PkgConfig::SDL2_IMAGE LIBS SDL2_image INCLUDES SDL2 LINK PkgConfig::SDL2)
brisel_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer INCLUDES SDL2 LINK PkgConfig::SDL2)
brisel_web_library(PkgConfig::SQLITE3 LIBS sqlite3)
brisel_web_library(pugixml::pugixml LIBS pugixml)
brisel_web_library(nlohmann_json::nlohmann_json)
set(SDL2_MIXER_INCLUDE_DIRS "${BRISEL_WEB_PREFIX}/include" "${BRISEL_WEB_PREFIX}/include/SDL2")
set(CURL_INCLUDE_DIRS "")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Only the JDK's jni.h, for its types: outside the emscripten sysroot, which find_path searches
# alone by default.
file(GLOB _jdk_includes /usr/lib/jvm/default-java/include /usr/lib/jvm/java-*-openjdk-*/include)
find_path(JNI_INCLUDE_DIR jni.h HINTS $ENV{JAVA_HOME}/include ${_jdk_includes} REQUIRED
          NO_CMAKE_FIND_ROOT_PATH)
set(JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIR} ${JNI_INCLUDE_DIR}/linux)

# nlohmann-json reports a bad document by throwing; the readers catch it.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The blending kernels' 128-bit path: WebAssembly SIMD through the SSE2 intrinsics. Copies
# (memcpy, memset) as WebAssembly's own bulk-memory instructions.
add_compile_options(-msimd128 -msse2 -mbulk-memory)
add_link_options(-mbulk-memory)
