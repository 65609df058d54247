# SPDX-License-Identifier: MIT
# The Windows packages, made on Linux by CPack from the Windows build:
#
#   cpack --config build/windows/CPackConfig.cmake -B build/windows
#     zorvane-<version>-win64.exe   an NSIS installer: per-user (no
#                                   administrator rights), under
#                                   %LOCALAPPDATA%\Programs\Zorvane, with a
#                                   Start-menu entry and an uninstaller
#     zorvane-<version>-win64.zip   the same program to run from anywhere
#
# (scripts/dev.sh windows does this.) The installer's script is CPack's own,
# made per-user here: it asks for no elevation, and its registry entries and
# shortcuts go to the current user's (SHCTX follows SetShellVarContext).
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME Zorvane)
set(CPACK_PACKAGE_VENDOR "Zorvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML fragment builder for web pages and message boards")
set(CPACK_PACKAGE_FILE_NAME "zorvane-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zorvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zorvane)
set(CPACK_PACKAGE_EXECUTABLES zorvane Zorvane)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_DISPLAY_NAME Zorvane)
set(CPACK_NSIS_PACKAGE_NAME Zorvane)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME zorvane.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/src/win32/resources/zorvane-1.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/src/win32/resources/zorvane-1.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_URL_INFO_ABOUT "http://${ZORVANE_AUTHOR_HOST}/wodrel/")

# CPack's installer script, for the current user instead of the machine, and
# a 64-bit installer for the 64-bit program (Debian's NSIS has the stubs).
set(_zorvane_nsis_dir ${PROJECT_BINARY_DIR}/nsis)
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in _zorvane_nsis)
foreach(pair "!define VERSION|Target amd64-unicode\n  !define VERSION"
             "RequestExecutionLevel admin|RequestExecutionLevel user"
             "SetShellVarContext all|SetShellVarContext current"
             "HKLM \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall|SHCTX \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 _from)
  list(GET pair 1 _to)
  string(FIND "${_zorvane_nsis}" "${_from}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS template has no \"${_from}\" to make per-user")
  endif()
  string(REPLACE "${_from}" "${_to}" _zorvane_nsis "${_zorvane_nsis}")
endforeach()
file(WRITE ${_zorvane_nsis_dir}/NSIS.template.in "${_zorvane_nsis}")
list(PREPEND CMAKE_MODULE_PATH ${_zorvane_nsis_dir})

include(CPack)
