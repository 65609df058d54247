# SPDX-License-Identifier: MIT
# Sanitizer and fuzzing builds (the asan and fuzz presets).
#
# ZORVANE_SANITIZE: address and undefined-behaviour sanitizers on everything
# built; a finding ends the process (no recovery). The presets give the runs
# their settings (ASAN_OPTIONS and the others): LeakSanitizer on, with
# suppressions only for the libraries below us (cmake/lsan.supp).
#
# ZORVANE_FUZZ (clang only): coverage for libFuzzer on everything built, and
# the targets of fuzz/.
option(ZORVANE_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(ZORVANE_FUZZ "Build the libFuzzer targets of fuzz/ (clang; with ZORVANE_SANITIZE)" OFF)

if(ZORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(ZORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZORVANE_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
