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
# Every case runs on one wineserver of that prefix, started for the run and
# ended after it (the fixture zorvane_wine_server, tests/support/wine_run.sh).
foreach(step start stop)
  add_test(NAME wine_server_${step}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh --${step} ${ZORVANE_WINE_PREFIX})
endforeach()
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP zorvane_wine_server LABELS unit
                     TIMEOUT 300)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP zorvane_wine_server LABELS unit
                     TIMEOUT 60)
set(ZORVANE_GTEST_PROPERTIES FIXTURES_REQUIRED zorvane_wine_server)
# A program that ends without GoogleTest's result fails, whatever its exit
# status says (cmd.exe, ending with 0, stands in for a test program that died
# unseen).
add_test(NAME wine_run_wants_a_result
         COMMAND sh -c [=[out=$("$0" "$1" cmd.exe /c exit 0 --gtest_brief=1 2>&1) && exit 1
case $out in *"before GoogleTest had finished its run"*) exit 0 ;; esac
echo "$out"; exit 1]=] ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh ${ZORVANE_WINE_PREFIX})
set_tests_properties(wine_run_wants_a_result PROPERTIES LABELS unit
                     FIXTURES_REQUIRED zorvane_wine_server)
set(ZORVANE_GTEST_DISCOVERY PRE_TEST)
# The first listing makes the prefix (wineboot): generous on a slow machine.
set(ZORVANE_GTEST_DISCOVERY_TIMEOUT 300)
