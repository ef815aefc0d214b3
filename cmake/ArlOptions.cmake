# Build options: warnings as errors, sanitizers, coverage and libFuzzer targets.
option(ARL_WERROR "Treat compiler warnings as errors" OFF)
option(ARL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ARL_COVERAGE "Build with coverage instrumentation" OFF)
option(ARL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(ARL_BENCH "Build the benchmarks (bench/)" ON)

if(ARL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ARL_COVERAGE)
  add_compile_options(--coverage -O0)
  add_link_options(--coverage)
endif()

if(ARL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ARL_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Everything linked into a fuzzer is instrumented for coverage and checked by ASan/UBSan.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
