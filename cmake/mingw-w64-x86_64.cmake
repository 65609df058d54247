# SPDX-License-Identifier: MIT
# Cross-building the Windows program on Debian with MinGW-w64
# (g++-mingw-w64-x86-64). The posix-threads flavour of the compiler gives
# std::thread and std::mutex; -static links libgcc, libstdc++ and winpthreads
# into each .exe, so zorvane.exe needs no DLL of ours. Test programs run under
# Wine through the cross-compiling emulator.
#
#   cmake --preset windows          (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_zorvane_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_zorvane_mingw}-gcc-posix ${_zorvane_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_zorvane_mingw}-g++-posix ${_zorvane_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_zorvane_mingw}-windres windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${_zorvane_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows 10 API level; the program still starts on older systems, since
# what is newer is looked up at run time.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
                        WINVER=0x0A00)

find_program(ZORVANE_WINE NAMES wine wine64)
if(ZORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZORVANE_WINE})
endif()
