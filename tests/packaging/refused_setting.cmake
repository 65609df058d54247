# SPDX-License-Identifier: MIT
# Configures the project with one build setting and expects the configuration
# to be refused with a message matching EXPECT.
#
#   cmake -DSOURCE=<dir> -DWORK=<dir> -DGENERATOR=<name> -DSETTING=NAME=VALUE
#         -DEXPECT=<regex> -P refused_setting.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DBUILD_TESTING=OFF
          "-D${SETTING}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(result EQUAL 0)
  message(FATAL_ERROR "configuring with ${SETTING} succeeded; it should be refused")
endif()
string(REGEX REPLACE "[ \n]+" " " err "${err}")
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "refused, but not for the expected reason (${EXPECT}):\n${err}")
endif()
message(STATUS "refused as expected: ${SETTING}")
