#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats every C++ file of the project with clang-format (.clang-format), or
# with --check lists the files that are not formatted and fails (exit 77,
# skipped, with a clang-format other than the tree's).
#   scripts/format.sh [--check]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "format: $clang_format not found (Debian package clang-format)" >&2
  exit 1
fi
# The tree is formatted by the clang-format of Debian 12 (14; CI's). Other
# versions lay out some constructs differently: there the check is skipped
# (exit 77) and formatting is refused, rather than rewriting the tree.
style_version=14
version=$("$clang_format" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
if [ "$version" != "$style_version" ]; then
  echo "format: $clang_format is version ${version:-unknown}; the tree is formatted with clang-format" \
    "$style_version (Debian 12's): set CLANG_FORMAT to that one${1:+ (check skipped)}" >&2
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
