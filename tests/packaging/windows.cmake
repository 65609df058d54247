# SPDX-License-Identifier: MIT
# The installer and the portable archive (cmake/windows_packaging.cmake),
# made and run under Wine.
add_test(NAME windows_installer
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_installer.sh ${PROJECT_BINARY_DIR})
set_tests_properties(windows_installer PROPERTIES LABELS packaging TIMEOUT 600 SKIP_RETURN_CODE 77)
