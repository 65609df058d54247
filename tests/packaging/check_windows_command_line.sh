#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --help and --version of the Windows program under Wine, where a windowed
# program has no standard output of its own: redirected, the answer goes to
# standard output; with neither that nor a console, it is shown in a message
# box, which the test closes. The exit status is 0 each time.
#
#   check_windows_command_line.sh <zorvane.exe> <version>
#
# Runs in a Wine prefix of its own on a private Xvfb. Exit status 77 when
# Wine, Xvfb or xdotool is missing.
set -euo pipefail
program=$(realpath "$1")
version=$2
for tool in wine wineserver xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-command-line.XXXXXX")
# Debian 13's Wine (10.0~repack-6): its wineserver aborts at start ("free():
# invalid pointer") whenever TMPDIR is set, even to ""; Wine gets none.
unset TMPDIR
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
in_wine() { xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"; }
in_wine sh -c 'wineboot -i && wineserver -w' >"$work/boot.log" 2>&1 || fail "wineboot failed"

# Redirected: the text on standard output (Windows line ends), status 0.
answer=$(wine "$program" --version </dev/null 2>/dev/null | tr -d '\r')
[ "$answer" = "zorvane $version" ] || fail "--version printed \"$answer\""
wine "$program" --help </dev/null 2>/dev/null | tr -d '\r' >"$work/help.txt"
head -1 "$work/help.txt" | grep -qx 'Usage: zorvane' || fail "--help printed $(head -3 "$work/help.txt")"
grep -q -- '--version' "$work/help.txt" || fail "--help does not name --version"
echo "ok: --help and --version on standard output when it is redirected"

# Started as from the desktop (start /unix: no standard handles, no console
# to attach to): a message box titled zorvane; Enter closes it and the run
# ends with status 0. (The server of the runs above, without a display, ends
# first.)
wineserver -w
cat >"$work/box.sh" <<'BOX'
program=$1 out=$2
wine start /wait /unix "$program" --version </dev/null >/dev/null 2>&1 &
runner=$!
for _ in $(seq 600); do
  box=$(xdotool search --name '^zorvane$' 2>/dev/null | head -1) && [ -n "$box" ] && break
  sleep 0.1
done
[ -n "${box:-}" ] || { echo "no message box"; kill "$runner" 2>/dev/null; exit 1; }
# A key that reaches Wine before the box has taken the focus is lost: it is
# pressed again while the run goes on.
for _ in $(seq 30); do
  kill -0 "$runner" 2>/dev/null || break
  xdotool windowfocus "$box" key Return 2>/dev/null
  sleep 1
done
wait "$runner"
echo "status=$?" >"$out"
wineserver -k
BOX
in_wine sh "$work/box.sh" "$program" "$work/box.out" >"$work/box.log" 2>&1 ||
  fail "without standard output: $(cat "$work/box.log")"
grep -qx 'status=0' "$work/box.out" || fail "the run with the box ended with $(cat "$work/box.out")"
echo "ok: without standard output or a console, the answer in a message box"
