# SPDX-License-Identifier: MIT
# `format` rewrites the tree in the style of .clang-format; `format-check`
# (and the test of the same name, run by every test run) fails on a file that
# is not formatted.
add_custom_target(format COMMAND ${PROJECT_SOURCE_DIR}/scripts/format.sh
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
add_custom_target(format-check COMMAND ${PROJECT_SOURCE_DIR}/scripts/format.sh --check
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
