# Shared compile settings and helpers for every target of the project.

add_library(ovicraft_options INTERFACE)
target_compile_options(ovicraft_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wformat=2
  # Designated initialisers leave the other fields at their defaults on purpose.
  -Wno-missing-field-initializers)
if(OVICRAFT_WERROR)
  target_compile_options(ovicraft_options INTERFACE -Werror)
endif()
if(OVICRAFT_SANITIZE OR OVICRAFT_BUILD_FUZZ)
  target_compile_options(ovicraft_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(ovicraft_options INTERFACE -fsanitize=address,undefined)
endif()
if(OVICRAFT_SANITIZE_THREAD)
  if(OVICRAFT_SANITIZE OR OVICRAFT_BUILD_FUZZ)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  target_compile_options(ovicraft_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ovicraft_options INTERFACE -fsanitize=thread)
endif()

# ovicraft_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A library of the project; its headers are included as "<lib folder>/<file>.hpp"
# relative to the libs/ or app/ root that holds it.
function(ovicraft_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${OVICRAFT_INCLUDE_ROOT})
    target_link_libraries(${name} PUBLIC ovicraft_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${OVICRAFT_INCLUDE_ROOT})
    target_link_libraries(${name} INTERFACE ovicraft_options ${ARG_DEPS})
  endif()
endfunction()

# Each test executable compiled from a few merged sources rather than one per file: the test
# headers are then parsed once per batch, which builds the tests about three times faster. The
# CI trees use it; a developer's tree compiles every file alone, which also checks its includes.
option(OVICRAFT_UNITY_TESTS "Compile the test executables as unity builds" OFF)

# Compile options of the test executables alone, after the build type's: the CI tree builds
# the code it ships optimised and its tests lighter, which takes about 40 % off each test file.
set(OVICRAFT_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options of the test executables")

# A test that runs longer than this is stopped and fails, so that a hang cannot stall CI.
# (Sanitizer builds run several times slower than the dev build.)
set(OVICRAFT_TEST_TIMEOUT 300 CACHE STRING "Seconds after which ctest stops a test")

# ovicraft_test(NAME [THREADS] SOURCES ... [DEPS ...])
# One GoogleTest executable; every test case becomes a ctest test. THREADS marks a suite
# that runs threads: its tests get the ctest label "threads" and the executable joins the
# `thread_tests` target, which the ThreadSanitizer build builds and runs.
function(ovicraft_test name)
  if(NOT OVICRAFT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ovicraft_options ovicraft_test_support ${ARG_DEPS}
    GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${OVICRAFT_TEST_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${OVICRAFT_UNITY_TESTS})
  set(properties ENVIRONMENT "OVICRAFT_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" TIMEOUT ${OVICRAFT_TEST_TIMEOUT})
  if(ARG_THREADS)
    list(APPEND properties LABELS threads)
    if(NOT TARGET thread_tests)
      add_custom_target(thread_tests)
    endif()
    add_dependencies(thread_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
