# SPDX-License-Identifier: MIT
# The hosts of the three web pages the main form links to, as build settings.
# Checked here; written into the build settings header (build_config.cmake).
#
#   ZORVANE_AUTHOR_HOST    the author's web server: http://<host>/wodrel/ and
#                          http://<host>/wodrel/help.htm
#   ZORVANE_DOWNLOAD_HOST  the software download site: http://<host>/
#
# A host is a name or address with an optional :port. The download address
# is kept in a 32-byte field with at least one NUL byte after it, so
# "http://<host>/" may have at most 31 bytes.
set(ZORVANE_AUTHOR_HOST "zorvane.example.org" CACHE STRING
    "Host of the author's home page and help page (http://<host>/wodrel/)")
set(ZORVANE_DOWNLOAD_HOST "downloads.example.org" CACHE STRING
    "Host of the software download site (http://<host>/)")

foreach(setting ZORVANE_AUTHOR_HOST ZORVANE_DOWNLOAD_HOST)
  if(NOT "${${setting}}" MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?$")
    message(FATAL_ERROR
      "${setting} is \"${${setting}}\": a host name or address with an optional :port is needed")
  endif()
endforeach()

set(_zorvane_download_address "http://${ZORVANE_DOWNLOAD_HOST}/")
string(LENGTH "${_zorvane_download_address}" _zorvane_download_length)
if(_zorvane_download_length GREATER 31)
  message(FATAL_ERROR
    "ZORVANE_DOWNLOAD_HOST is too long: the address ${_zorvane_download_address} has "
    "${_zorvane_download_length} bytes, and its 32-byte field holds at most 31 and a NUL")
endif()
