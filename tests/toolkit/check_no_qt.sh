#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when one of the given executables needs a Qt library: the test
# programs of the text, toolkit, tag builder and shell layers link those
# layers and nothing of a platform toolkit, so any Qt there came through them.
#   check_no_qt.sh <executable>...
set -euo pipefail
status=0
for exe in "$@"; do
  needed=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if grep -q '^libQt' <<<"$needed"; then
    echo "$(basename "$exe") links Qt: $(grep '^libQt' <<<"$needed" | tr '\n' ' ')"
    status=1
  else
    echo "$(basename "$exe"): no Qt ($(tr '\n' ' ' <<<"$needed"))"
  fi
done
exit $status
