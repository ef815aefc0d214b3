# Helper functions every folder uses to declare its targets the same way.
include(GoogleTest)

# Builds every fuzz target (the fuzz stage of the test script builds only this).
add_custom_target(arl_fuzzers)

function(arl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wformat=2)
  if(ARL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# C sources get the subset of warnings that applies to C.
function(arl_c_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wformat=2)
  if(ARL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# arl_add_gtest(name SOURCES ... LIBS ... [LABELS ...])
# A GoogleTest executable registered with CTest, one CTest entry per test case.
function(arl_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(ARL_FUZZ)
    return()  # the fuzz build runs only the fuzzers
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock arl_testsupport)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  arl_warnings(${name})
  # Test discovery cannot hand a list-valued ENVIRONMENT through, so tests get one variable;
  # widget tests select the offscreen platform themselves (tests/support/QtTestApp.h).
  set(props ENVIRONMENT "ARL_TEST_DATA=${ARL_TEST_DATA_DIR}")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# arl_add_fuzzer(name SOURCES ... LIBS ... CORPUS dir)
# With ARL_FUZZ (clang) a libFuzzer binary plus a CTest smoke run of a few seconds;
# otherwise the same entry point is built with a replay driver that feeds it every file
# of the corpus, so the saved malformed inputs run in every build.
function(arl_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(arl_fuzzers ${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  arl_warnings(${name})
  if(ARL_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(ARL_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz smoke test runs")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus)
    add_test(NAME fuzz.${name}
      COMMAND ${name} -max_total_time=${ARL_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=1024
              ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus ${F_CORPUS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
    add_test(NAME replay.${name} COMMAND ${name} ${F_CORPUS})
    set_tests_properties(replay.${name} PROPERTIES LABELS replay)
  endif()
endfunction()

# arl_c_abi_library(target MAP map-file)
# A shared library whose only visible symbols are its C functions: hidden visibility, the version
# script (on Windows the "lib" prefix is dropped instead) and, in plain builds, every symbol
# resolved at link time (sanitizer runtimes come from the executable, so only plain builds can
# insist on that).
function(arl_c_abi_library target)
  cmake_parse_arguments(L "" "MAP" "" ${ARGN})
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON AUTOMOC OFF)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
  else()
    target_link_options(${target} PRIVATE -Wl,--version-script=${L_MAP})
    if(NOT ARL_SANITIZE AND NOT ARL_FUZZ)
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${L_MAP})
  endif()
  arl_warnings(${target})
endfunction()

# arl_library_soname(<variable> <library file>)
# The name a shared library is loaded by (its SONAME, as the dynamic loader would look it up),
# for code that loads a system library on first use instead of linking it.
function(arl_library_soname variable file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE rc ERROR_QUIET)
  string(REGEX MATCH "SONAME +([^ \n]+)" match "${dump}")
  if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "cannot read the library name of ${file}")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
