#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program of the build under Wine, in the build's own prefix:
# the cross-compiling emulator of the Windows build (its tests, and the test
# discovery of GoogleTest).
#
#   wine_run.sh PREFIX program.exe [arguments...]
#   wine_run.sh PREFIX            (makes the prefix only)
#   wine_run.sh --start PREFIX    the prefix's one wineserver for the runs that follow
#   wine_run.sh --stop PREFIX     ends it, and whatever still runs in the prefix
#
# The prefix is made on first use (wineboot, a few tens of seconds), one
# process at a time; the .NET and HTML engines that Wine would offer to
# install are left out, so nothing waits for an answer.
# With ZORVANE_WINE_BASE_PREFIX set (another prefix of the build), the new
# prefix is a copy of that one instead (made first when missing), its files
# hard links but for those Wine writes (registry, .ini, logs...), so that the
# two cost the disk of one.
set -euo pipefail
# Debian 13's Wine (10.0~repack-6): its wineserver aborts at start ("free():
# invalid pointer") whenever TMPDIR is set, even to ""; Wine gets none.
unset TMPDIR
mode=
case $1 in --start | --stop) mode=$1 && shift ;; esac
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
[ "$mode" != --stop ] || [ -f "$prefix/system.reg" ] || exit 0
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    base=${ZORVANE_WINE_BASE_PREFIX:-}
    if [ -f "$prefix/system.reg" ]; then
      :
    elif [ -n "$base" ] && [ "$base" != "$prefix" ]; then
      ZORVANE_WINE_BASE_PREFIX="" "$0" "$base"
      rm -rf "$prefix.partial"
      cp -al "$base" "$prefix.partial"
      # Every file Wine may write gets a copy of its own.
      (cd "$prefix.partial" && find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' \
        -o -iname '*.sys' -o -iname '*.ocx' -o -iname '*.acm' -o -iname '*.cpl' -o -iname '*.tlb' \
        -o -iname '*.ax' -o -iname '*.ds' -o -iname '*.ttf' -o -iname '*.nls' -o -iname '*.mui' \) \
        -exec cp --remove-destination "$base/{}" {} \;)
      mv "$prefix.partial" "$prefix"
    else
      wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$prefix.lock"
fi
# Between --start and --stop (a CTest fixture around the tests) the prefix has
# one server, started here, that stays however long no program runs: a server
# that Wine starts on demand (Debian's has no persistence at all) or one at
# the end of its time shuts down the moment no program of the prefix is
# running, and a program starting then dies with it: with no output at all,
# and an exit status of 1 or even 0. Whatever server of the prefix runs
# before (the test discovery's, a run's before) ends first.
case $mode in
  --start)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    exit 0
    ;;
  --stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    exit 0
    ;;
esac
[ $# -gt 0 ] || exit 0
# Outside that fixture (the test discovery, a program run by hand) the server
# stays a minute after its last client, so that the runs that follow one
# another find it. When a server is running already, this one exits at once.
wineserver -p60 </dev/null >/dev/null 2>&1 || true
# The services that Wine starts with the first program of a server
# (services.exe, winedevice.exe, ...) live as long as the server and keep that
# program's standard error open. Whoever reads it to its end (CTest, the test
# discovery) would wait for the server to go, the whole minute above; so Wine
# writes its standard error to a file, passed on while the program runs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/stderr"
# A GoogleTest program (its arguments say so) is asked to delete a file of
# ours when its run has come to its end (TEST_PREMATURE_EXIT_FILE, GoogleTest's
# own protocol): the file made here beforehand and still there afterwards
# means that no listing or test result was ever given, whatever Wine's exit
# status says (a Wine process whose server went away under it ends with
# status 0 and no output).
gtest=
for argument; do case $argument in --gtest_*) gtest=yes ;; esac; done
if [ -n "$gtest" ]; then
  : >"$work/unfinished"
  # The prefix's Z: drive is the root of the file system.
  TEST_PREMATURE_EXIT_FILE="Z:${work//\//\\}\\unfinished"
  export TEST_PREMATURE_EXIT_FILE
fi
wine "$@" <&0 2>"$work/stderr" &
program=$!
# A test stopped at its time limit stops the program with it.
trap 'kill -TERM "$program" 2>/dev/null || true' TERM INT HUP
tail -s 0.1 --pid="$program" -n +1 -f "$work/stderr" >&2 &
follower=$!
status=0
wait "$program" || status=$?
# After a signal, wait returns early: the program's own end is waited for.
while kill -0 "$program" 2>/dev/null; do wait "$program" || status=$?; done
wait "$follower" || true
if [ -n "$gtest" ] && [ -e "$work/unfinished" ]; then
  echo "wine_run: $1 ended (Wine's exit status $status) before GoogleTest had finished its run:" \
    "no result, so a failure" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
