#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up, memory, idle and clipboard benchmark of zorvane against plain Qt 6.
#
#   bench/run.sh [--runs N] [--desktop-runs N] [--cold-runs N] [--drop-caches]
#                [--font-cache-runs N] [--idle-runs N] [--idle-seconds S]
#                [--workflow-runs N] [--platforms x11,wayland]
#                [--build-dir DIR] [--no-build]
#
# Installs what is missing (the same packages as `scripts/dev.sh test`),
# builds Release outside the source tree and prints the figures for X11
# (Xvfb) and Wayland (headless sway); see bench/README.md. About eight
# minutes with the defaults, the build included (7.5 on a 15-core machine).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/../scripts/dev.sh" deps test
exec python3 "$here/bench.py" "$@"
