# SPDX-License-Identifier: MIT
# The installer and the portable archive (cmake/windows_packaging.cmake),
# made and run under Wine.
add_test(NAME windows_installer
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_installer.sh ${PROJECT_BINARY_DIR})
set_tests_properties(windows_installer PROPERTIES LABELS packaging TIMEOUT 600 SKIP_RETURN_CODE 77)

# --help and --version of the windowed program.
add_test(NAME windows_command_line
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_command_line.sh $<TARGET_FILE:zorvane>
                 ${PROJECT_VERSION})
set_tests_properties(windows_command_line PROPERTIES LABELS packaging TIMEOUT 300
                     SKIP_RETURN_CODE 77)
