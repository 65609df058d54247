#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program of the build under Wine, in the build's own prefix:
# the cross-compiling emulator of the Windows build (its tests, and the test
# discovery of GoogleTest).
#
#   wine_run.sh PREFIX program.exe [arguments...]
#
# The prefix is made on first use (wineboot, a few tens of seconds), one
# process at a time; the .NET and HTML engines that Wine would offer to
# install are left out, so nothing waits for an answer.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$prefix.lock"
fi
# One wineserver for the whole test run: it stays a minute after its last
# client, so that a test never connects just as the server shuts down (Wine
# then fails the test with "wine client error: recvmsg: Connection reset by
# peer"). When a server is running already, this one exits at once.
wineserver -p60 >/dev/null 2>&1 || true
exec wine "$@"
