#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program of the build under Wine on a private Xvfb display,
# for tests that need real windows (the Win32 toolkit's contract suite): the
# cross-compiling emulator of those tests and of their discovery.
#
#   wine_display_run.sh PREFIX program.exe [arguments...]
#
# Each run has a display of its own; the prefix's Wine processes are ended
# with it, so that the next run does not meet a Wine still bound to a display
# that is gone. Runs on one prefix must not overlap (RESOURCE_LOCK).
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
xvfb=
finish() {
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "wine_display_run: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "wine_display_run: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
status=0
"$here/wine_run.sh" "$prefix" "$@" || status=$?
exit "$status"
