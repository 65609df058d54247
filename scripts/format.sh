#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats every C++ file of the project with clang-format (.clang-format), or
# with --check lists the files that are not formatted and fails (exit 77,
# skipped, with a clang-format whose layout of the tree is not known).
#   scripts/format.sh [--check]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "format: $clang_format not found (Debian package clang-format)" >&2
  exit 1
fi
# The versions that lay out the tree alike: Debian 12's (14; CI's) and Debian
# 13's (19). Where they would differ, the code is written so that they agree
# (a lambda that is not the last argument is named first; a pointer to member
# gets a type alias; an empty braced initialiser follows `=`). With another
# version the check is skipped (exit 77) and formatting is refused, rather
# than rewriting the tree in that version's layout.
style_versions=(14 19)
version=$("$clang_format" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p' || true)
if [[ " ${style_versions[*]} " != *" ${version:-none} "* ]]; then
  echo "format: $clang_format is version ${version:-unknown}; the tree is formatted with clang-format" \
    "$(IFS=/ && echo "${style_versions[*]}") (Debian 12's, 13's): set CLANG_FORMAT to one of them${1:+ (check skipped)}" >&2
  [ "${1:-}" = --check ] && exit 77
  exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
if [ "${1:-}" = --check ]; then
  bad=()
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted (run scripts/format.sh): ${bad[*]}"
    exit 1
  fi
  echo "${#files[@]} files formatted"
else
  "$clang_format" -i "${files[@]}"
fi
