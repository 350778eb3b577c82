# Shared compile settings and small helpers for the targets of this tree.

add_library(brisel_options INTERFACE)
target_compile_options(brisel_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The two-step creation's init(args...) beside Node's virtual init() is the engine's idiom, not
  # a hidden override.
  target_compile_options(brisel_options INTERFACE -Wno-overloaded-virtual)
endif()
if(BRISEL_WERROR)
  target_compile_options(brisel_options INTERFACE -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports optional<> and vector moves at -O2 as maybe-uninitialized when they are not.
    target_compile_options(brisel_options INTERFACE -Wno-error=maybe-uninitialized)
  endif()
endif()
if(BRISEL_SANITIZE)
  target_compile_options(brisel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(brisel_options INTERFACE -fsanitize=address,undefined)
endif()
if(BRISEL_TSAN)
  target_compile_options(brisel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(brisel_options INTERFACE -fsanitize=thread)
endif()
if(BRISEL_FUZZ)
  # Coverage for the fuzzer in every library; only the fuzz programs link libFuzzer itself.
  target_compile_options(brisel_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# brisel_sources(OUT dir...): every .cpp below the given folders (relative to the caller).
function(brisel_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Order in which the whole-program test runs shuffle the cases. 0 draws a new order on every
# run; GoogleTest prints the seed it used either way, for --gtest_random_seed.
set(BRISEL_TEST_SEED 1 CACHE STRING "Seed of the shuffled whole-program test runs")

# brisel_test(NAME DIRS dir... LIBS lib...): one GoogleTest executable from the folders, if any
# sources exist yet. Each test case becomes a ctest test run in a process of its own, and
# NAME.whole runs every case in one process, shuffled, twice over, so that a case leaving state
# behind in the engine's singletons (or relying on what another left) fails there.
#
# ONCE leaves NAME.whole out, for programs whose cases each run the real program in processes
# of their own, long ones, so that a whole run would only repeat them. SOURCES adds files from
# elsewhere (a shared runner); EXCLUDE leaves files of the folders out (another program's).
function(brisel_test name)
  cmake_parse_arguments(T "ONCE" "" "DIRS;LIBS;SOURCES;EXCLUDE" ${ARGN})
  brisel_sources(files ${T_DIRS})
  list(TRANSFORM T_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(T_EXCLUDE)
    list(REMOVE_ITEM files ${T_EXCLUDE})
  endif()
  if(NOT files AND NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${files} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock brisel_options)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    BRISEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BRISEL_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  set(environment ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${environment})
  if(T_ONCE)
    return()
  endif()
  add_test(NAME ${name}.whole
           COMMAND ${name} --gtest_shuffle --gtest_repeat=2 --gtest_random_seed=${BRISEL_TEST_SEED})
  # The longest tests of the suite: started first, so that they do not finish last alone.
  set_tests_properties(${name}.whole PROPERTIES ${environment} COST 1000 LABELS whole)
endfunction()

# brisel_library(NAME SOURCES ... PUBLIC ... PRIVATE ...): a static library, or an interface
# library carrying only the PUBLIC links while the folders hold no sources yet.
function(brisel_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE brisel_options ${L_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
  endif()
endfunction()
