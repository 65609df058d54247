#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page as `man` shows it in a UTF-8 locale and in the C locale:
# no troff warning in either, the Japanese captions in UTF-8, and in C plain
# ASCII, with nothing left out where a caption would be.
#
#   check_manual.sh <zorvane.1>
set -euo pipefail
page=$1
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
command -v man >/dev/null || { echo "skipped: man (man-db) is missing"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-manual.XXXXXX")
trap 'rm -rf "$work"' EXIT
for locale in C C.UTF-8; do
  LANG=$locale LC_ALL=$locale MANWIDTH=80 man -l "$page" >"$work/$locale.txt" 2>"$work/$locale.err" ||
    { cat "$work/$locale.err"; check "man -l in $locale" false; continue; }
  check "no warning in $locale: $(head -3 "$work/$locale.err")" test ! -s "$work/$locale.err"
done
check "the captions in UTF-8" grep -q '“ＯＫ”' "$work/C.UTF-8.txt"
check "only ASCII in C: $(LC_ALL=C grep -m1 '[^ -~]' "$work/C.txt" || true)" \
  bash -c '! LC_ALL=C grep -q "[^ -~]" "$1"' _ "$work/C.txt"
check "no empty quotes in C" bash -c '! grep -qF "(\"\")" "$1"' _ "$work/C.txt"
check "the OK button named in C" grep -qE 'the +OK +button' "$work/C.txt"
[ $fail -eq 0 ] && echo "the manual page reads in UTF-8 and in C"
exit $fail
