# SPDX-License-Identifier: MIT
# What makes zorvane a desktop program: its menu entry, its icons and its
# AppStream description, its manual page, the copyright and changelog, their
# install rules, and the Debian package.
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

# The manual page, the copyright file and the changelog, where Debian's rules
# put them: /usr/share/man/man1/zorvane.1.gz, /usr/share/doc/zorvane/copyright
# and changelog.gz (a native package's). Compressed with gzip -9n: the
# strongest, without the file's name and time, so that a rebuild is identical.
set(CPACK_PACKAGE_CONTACT "Zorvane developers <zorvane@${ZORVANE_AUTHOR_HOST}>")
configure_file(${_zorvane_data}/zorvane.1.in ${PROJECT_BINARY_DIR}/data/zorvane.1 @ONLY)
configure_file(${_zorvane_data}/debian/changelog.in ${PROJECT_BINARY_DIR}/data/changelog @ONLY)
set(_zorvane_compressed)
foreach(doc zorvane.1 changelog)
  set(_zorvane_gz ${PROJECT_BINARY_DIR}/data/${doc}.gz)
  add_custom_command(OUTPUT ${_zorvane_gz}
                     COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/data/${doc} > ${_zorvane_gz}
                     DEPENDS ${PROJECT_BINARY_DIR}/data/${doc}
                     COMMENT "Compressing ${doc}")
  list(APPEND _zorvane_compressed ${_zorvane_gz})
endforeach()
add_custom_target(zorvane_documents ALL DEPENDS ${_zorvane_compressed})
install(FILES ${PROJECT_BINARY_DIR}/data/zorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_zorvane_data}/debian/copyright ${PROJECT_BINARY_DIR}/data/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR "Zorvane developers")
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
# Directories 0755 and control files 0644, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Shared-library dependencies are computed from the programs. Named here:
# GIO, loaded at run time for the web links; Qt's own Japanese texts (in the
# colour dialog and the prompt's context menu); the Japanese faces, which are
# no libraries.
#
# Nothing else. The libraries' own Recommends are not the program's needs:
# libqt6gui6 recommends Qt's GTK 3 platform theme (GTK 3, dconf, the
# accessibility bus and through it the system D-Bus and systemd: about 70
# packages) and the extra platform plugins; libglib2.0-0 recommends
# shared-mime-info and xdg-user-dirs. X11 needs none of them (the xcb
# platform is part of libqt6gui6), so the README installs with
# --no-install-recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libglib2.0-0 (>= 2.56), qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho")
# Wayland sessions use their own platform plugin; without it the program runs
# through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
