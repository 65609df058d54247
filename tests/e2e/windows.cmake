# SPDX-License-Identifier: MIT
# End-to-end tests of the Windows program under Wine on Xvfb with openbox
# (windows_test.py, on x11_desktop.py and the Linux runs' steps), in a Wine
# prefix of their own: the unit tests' prefix runs without a display. Theirs
# is made from the unit tests' prefix, whose Windows binaries it shares
# through hard links (about 680 MB of the 695). The programs run in Wine's
# environment, not Qt's.
set(ZORVANE_E2E_ENV "PYTHONDONTWRITEBYTECODE=1")

# Keeps Wine's clipboard bridge alive after zorvane.exe has ended.
add_executable(wine_idle WIN32 wine_idle.cpp)
# The stand-in browser registered for http addresses (windowed, so that no
# console window of its own takes the focus).
add_executable(url_recorder WIN32 url_recorder.cpp)
target_link_libraries(url_recorder PRIVATE shell32)

# The program with deliberate faults (faulty_program.cpp) on the Win32 toolkit.
add_executable(zorvane_faulty WIN32 faulty_program.cpp $<TARGET_OBJECTS:zorvane_win32_resources>)
target_link_libraries(zorvane_faulty PRIVATE zorvane_shell zorvane_win32)

# One prefix, one wineserver: one test at a time. The first one makes the
# prefix.
zorvane_e2e_tests(windows windows_test.py TIMEOUT 600 RESOURCE_LOCK zorvane_wine_e2e
                  GROUPS Window Faults Fragments FragmentsEnglish Links Prompts Placement
                         Flows KeyboardRuns Form
                  ARGS --program $<TARGET_FILE:zorvane> --faulty $<TARGET_FILE:zorvane_faulty>
                       --idle $<TARGET_FILE:wine_idle>
                       --recorder $<TARGET_FILE:url_recorder>
                       --prefix ${PROJECT_BINARY_DIR}/wine-prefix-e2e
                       --base-prefix ${ZORVANE_WINE_PREFIX}
                       --wine-run ${PROJECT_SOURCE_DIR}/tests/support/wine_run.sh
                       --locales ${PROJECT_BINARY_DIR}/locales
                       --shots ${PROJECT_BINARY_DIR}/screenshots
                       --author-host ${ZORVANE_AUTHOR_HOST}
                       --download-host ${ZORVANE_DOWNLOAD_HOST})
