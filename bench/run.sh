#!/usr/bin/env bash
# Start-up, memory, idle and clipboard benchmark of zorvane against plain Qt 6.
#
#   bench/run.sh [--runs N] [--idle-runs N] [--workflow-runs N] [--cold-runs N]
#                [--gnome-runs N] [--idle-seconds S] [--build-dir DIR] [--no-build]
#
# Installs what is missing (the same packages as `scripts/dev.sh test`),
# builds Release outside the source tree and prints the figures; see
# bench/bench.py. About four minutes with the defaults.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/../scripts/dev.sh" deps
exec python3 "$here/bench.py" "$@"
