#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --help and --version of the Windows program under Wine, where a windowed
# program has no standard output of its own: redirected, the answer goes to
# standard output, with the exit status 0.
#
#   check_windows_command_line.sh <zorvane.exe> <version>
#
# Runs in a Wine prefix of its own on a private Xvfb. Exit status 77 when
# Wine or Xvfb is missing.
set -euo pipefail
program=$(realpath "$1")
version=$2
for tool in wine wineserver xvfb-run; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-command-line.XXXXXX")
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
