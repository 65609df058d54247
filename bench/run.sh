#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up, memory, idle and clipboard benchmark of zorvane against plain Qt 6.
#
#   bench/run.sh [--runs N] [--desktop-runs N] [--cold-runs N] [--drop-caches]
#                [--font-cache-runs N] [--idle-runs N] [--idle-seconds S]
#                [--workflow-runs N] [--platforms x11,wayland,gnome-wayland,gnome-x11]
#                [--build-dir DIR] [--no-build]
#
# Installs what is missing (the same packages as `scripts/dev.sh test`),
# builds Release outside the source tree and prints the figures for X11
# (Xvfb), Wayland (headless sway) and GNOME (headless mutter, Wayland and
# Xwayland); see bench/README.md. Ten minutes and more with the defaults.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/../scripts/dev.sh" deps test
exec python3 "$here/bench.py" "$@"
