# SPDX-License-Identifier: MIT
# The build settings every target may read, in one configured header:
# #include "build_config.h" after linking zorvane_build_config.
include(${CMAKE_CURRENT_LIST_DIR}/web_links.cmake)

set(ZORVANE_KEEPER_NAME zorvane-clipboard-keeper)
set(ZORVANE_WAYLAND_KEEPER_NAME zorvane-clipboard-keeper-wayland)
# Installed: ../libexec/zorvane relative to the program's bin directory.
file(RELATIVE_PATH ZORVANE_KEEPER_RELDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/zorvane)
# Built: programs run from inside the build tree find it here.
set(ZORVANE_KEEPER_BUILD_DIR ${PROJECT_BINARY_DIR}/src/clipboard_keeper)

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_config.h.in
               ${PROJECT_BINARY_DIR}/generated/build_config.h @ONLY)
add_library(zorvane_build_config INTERFACE)
target_include_directories(zorvane_build_config INTERFACE ${PROJECT_BINARY_DIR}/generated)
