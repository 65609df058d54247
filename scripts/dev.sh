#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zorvane, builds it, then starts it or runs
# every test. Safe to run again: packages already there are not touched.
#
#   scripts/dev.sh run    install what is missing, build, start zorvane
#   scripts/dev.sh test   install what is missing, build, run all tests
#   scripts/dev.sh deps   install what is missing for both, nothing else
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and running need.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-wayland qt6-translations-l10n
  libxcb1-dev libglib2.0-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
)
# What the tests need on top: Xvfb with a window manager, clipboard and input
# tools, validators, the benchmark library.
test_packages=(
  libgtest-dev libbenchmark-dev clang-format
  xvfb xauth openbox xclip xdotool x11-utils imagemagick python3 dbus-daemon
  desktop-file-utils appstream dpkg-dev file
  parcellite sway wtype wl-clipboard
  libxcb-damage0-dev libxcb-xtest0-dev qt6-gtk-platformtheme
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus-bin
)

usage() {
  echo "usage: scripts/dev.sh run|test|deps" >&2
  exit 2
}

install_missing() {
  local missing=() p
  for p in "$@"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one of CMakePresets.json's presets (build/<preset>).
configure_and_build() {
  (cd "$root" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" --parallel)
}

case "${1:-}" in
  run)
    install_missing "${run_packages[@]}"
    configure_and_build release
    exec "$root/build/release/src/shell/zorvane"
    ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    configure_and_build dev
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    (cd "$root" && ctest --preset dev --parallel "$(nproc)")
    ;;
  deps) install_missing "${run_packages[@]}" "${test_packages[@]}" ;;
  *) usage ;;
esac
