# What makes zorvane a desktop program: its menu entry, its icons and its
# AppStream description, their install rules, and the Debian package.
#
#   cmake --install <build> --prefix <dir>    the program and these files
#   cpack --config <build>/CPackConfig.cmake -G DEB
#                                             zorvane_<version>_<arch>.deb, its
#                                             library dependencies computed by
#                                             dpkg-shlibdeps (dpkg-dev)
#
# The programs install themselves (src/shell, src/clipboard_keeper).
include(GNUInstallDirs)

set(ZORVANE_APP_ID net.zorvane.Zorvane)
set(_zorvane_data ${PROJECT_SOURCE_DIR}/data)

# The AppStream file names the author's pages, whose host is a build setting.
configure_file(${_zorvane_data}/${ZORVANE_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${ZORVANE_APP_ID}.metainfo.xml @ONLY)

install(FILES ${_zorvane_data}/${ZORVANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/data/${ZORVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icon image 1 (the paw raised on the viewer's left) in the hicolor theme:
# drawn for 32 pixels, rendered from the drawing for the larger sizes.
set(_zorvane_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${_zorvane_data}/icons/zorvane-1.png DESTINATION ${_zorvane_icons}/32x32/apps
        RENAME ${ZORVANE_APP_ID}.png)
foreach(size 48 64 128 256)
  install(FILES ${_zorvane_data}/icons/hicolor/${size}x${size}/apps/${ZORVANE_APP_ID}.png
          DESTINATION ${_zorvane_icons}/${size}x${size}/apps)
endforeach()
install(FILES ${_zorvane_data}/icons/zorvane.svg DESTINATION ${_zorvane_icons}/scalable/apps
        RENAME ${ZORVANE_APP_ID}.svg)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR "Zorvane developers")
set(CPACK_PACKAGE_CONTACT "Zorvane developers <zorvane@${ZORVANE_AUTHOR_HOST}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML fragment builder for web pages and message boards")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small tool with a Japanese interface that composes one short HTML fragment\n\
per run (styled text, an image or a link), for pasting into a web page or a\n\
message-board post, and leaves it on the clipboard as plain text.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://${ZORVANE_AUTHOR_HOST}/wodrel/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# Shared-library dependencies are computed from the programs. GIO is loaded at
# run time (for the web links) and the Japanese faces are no libraries, so
# those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-0 (>= 2.56), fonts-ipafont-gothic, fonts-ipafont-mincho")
# Wayland sessions use their own platform plugin; X11 (and XWayland) need none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
