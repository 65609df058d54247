# SPDX-License-Identifier: MIT
# The compiler of the fuzz preset: the newest installed clang, 16 or newer
# (std::source_location), whose libFuzzer runtime is there too. Debian 12
# ships clang 16, Debian 13 clang 19 (scripts/dev.sh installs the release's
# own). -DCMAKE_CXX_COMPILER=... chooses another.
if(NOT CMAKE_CXX_COMPILER)
  set(_zorvane_clang 0)
  file(GLOB _zorvane_candidates /usr/lib/llvm-*/bin/clang++)
  foreach(_candidate IN LISTS _zorvane_candidates)
    string(REGEX MATCH "llvm-([0-9]+)/" _match "${_candidate}")
    set(_version ${CMAKE_MATCH_1})
    file(GLOB _fuzzer /usr/lib/llvm-${_version}/lib/clang/*/lib/*/libclang_rt.fuzzer*.a)
    if(_fuzzer AND _version GREATER_EQUAL 16 AND _version GREATER _zorvane_clang)
      set(_zorvane_clang ${_version})
    endif()
  endforeach()
  if(_zorvane_clang EQUAL 0)
    message(FATAL_ERROR "the fuzz build needs clang 16 or newer with libFuzzer "
                        "(Debian: clang-N and libclang-rt-N-dev; scripts/dev.sh deps fuzz installs them)")
  endif()
  set(CMAKE_CXX_COMPILER /usr/lib/llvm-${_zorvane_clang}/bin/clang++)
endif()
