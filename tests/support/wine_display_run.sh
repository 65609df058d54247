#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program of the build under Wine on a private Xvfb display,
# for tests that need real windows (the Win32 toolkit's contract suite): the
# cross-compiling emulator of those tests and of their discovery.
#
#   wine_display_run.sh PREFIX program.exe [arguments...]
#   wine_display_run.sh --start PREFIX    one display for the runs that follow
#   wine_display_run.sh --stop PREFIX     ends it, and the prefix's Wine
#
# Between --start and --stop (a CTest fixture) every run uses that display and
# the prefix's one wineserver, so a case pays for neither its own X server nor
# Wine's start. Otherwise a run has a display of its own, and the prefix's
# Wine processes are ended with it, so that the next run does not meet a Wine
# still bound to a display that is gone. Runs on one prefix must not overlap
# (RESOURCE_LOCK).
set -euo pipefail
# Debian 13's Wine (10.0~repack-6): its wineserver aborts at start ("free():
# invalid pointer") whenever TMPDIR is set, even to ""; Wine gets none.
unset TMPDIR
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# start_xvfb FILE [setsid]: starts an Xvfb (with setsid: in a session of its
# own, so that it outlives the caller) and waits for its display number in
# FILE; sets xvfb to its process id.
start_xvfb() {
  ${2:-} Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1" </dev/null >/dev/null 2>&1 &
  local pid=$!
  xvfb=$pid
  for _ in $(seq 300); do
    [ -s "$1" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "wine_display_run: Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$1" ] || { stop_xvfb "$pid"; echo "wine_display_run: Xvfb gave no display" >&2; return 1; }
}

# stop_xvfb PID: ends that Xvfb and waits (a few seconds at most) for it to go.
stop_xvfb() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
}

end_wine() { WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true; }

case ${1:-} in
  --start)
    prefix=$2 state=$2.display
    end_wine "$prefix"
    [ -f "$state" ] && stop_xvfb "$(sed -n 2p "$state")"
    rm -f "$state"
    mkdir -p "$(dirname "$prefix")"
    start_xvfb "$state.new" setsid
    echo "$xvfb" >>"$state.new"
    mv "$state.new" "$state"
    exit 0
    ;;
  --stop)
    prefix=$2 state=$2.display
    end_wine "$prefix"
    [ -f "$state" ] && stop_xvfb "$(sed -n 2p "$state")"
    rm -f "$state"
    exit 0
    ;;
esac

prefix=$1
shift
state=$prefix.display
if [ -f "$state" ] && kill -0 "$(sed -n 2p "$state")" 2>/dev/null; then
  export DISPLAY=:$(head -n1 "$state")
  exec "$here/wine_run.sh" "$prefix" "$@"
fi

work=$(mktemp -d)
xvfb=
finish() {
  end_wine "$prefix"
  [ -n "$xvfb" ] && stop_xvfb "$xvfb"
  rm -rf "$work"
}
trap finish EXIT
start_xvfb "$work/display"
export DISPLAY=:$(head -n1 "$work/display")
status=0
"$here/wine_run.sh" "$prefix" "$@" || status=$?
exit "$status"
