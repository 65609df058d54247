# SPDX-License-Identifier: MIT
# The tests of the Windows build (cross-built with MinGW-w64): GoogleTest
# built from Debian's sources with the same compiler, and every test program
# run under Wine, in a prefix of the build's own, through the cross-compiling
# emulator. Tests are discovered when ctest runs, so building needs no Wine.
set(ZORVANE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
if(NOT EXISTS ${ZORVANE_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${ZORVANE_GTEST_SOURCE} (apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZORVANE_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

find_program(ZORVANE_WINE_PROGRAM NAMES wine wine64 REQUIRED)
set(ZORVANE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh
    ${ZORVANE_WINE_PREFIX})
set(ZORVANE_GTEST_DISCOVERY PRE_TEST)
# The first listing makes the prefix (wineboot): generous on a slow machine.
set(ZORVANE_GTEST_DISCOVERY_TIMEOUT 300)
