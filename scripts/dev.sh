#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zorvane, builds it, then starts it or runs
# every test. Safe to run again: packages already there are not touched.
#
#   scripts/dev.sh run    install what is missing, build, start zorvane
#   scripts/dev.sh test   install what is missing, build, run all tests
#   scripts/dev.sh deps   install what is missing for both, nothing else
#   scripts/dev.sh fuzz [SECONDS]   run every fuzz target that long (default 60)
#
# "test" also builds the unit and widget tests with the address and
# undefined-behaviour sanitizers (build/asan) and runs them, then runs each
# fuzz target (build/fuzz) for a bounded number of inputs.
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

# The sanitizer and fuzzing builds: clang 16 and its runtimes (libFuzzer);
# clang 14 lacks std::source_location.
sanitizer_packages=(clang-16 libclang-rt-16-dev)

usage() {
  echo "usage: scripts/dev.sh run|test|deps|fuzz [SECONDS]" >&2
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

# Runs every fuzz target of build/fuzz for $1 seconds at once, then prints
# each one's inputs and coverage; a failing target leaves its input in
# build/fuzz/artifacts.
run_fuzzers() {
  local seconds=$1 dir="$root/build/fuzz" failed=0 passed=0 name pids=()
  mkdir -p "$dir/artifacts" "$dir/logs"
  local targets=(cp932_fuzzer text_operations_fuzzer composition_fuzzer prompt_field_fuzzer
                 selection_offer_fuzzer)
  for name in "${targets[@]}"; do
    mkdir -p "$dir/fuzz/corpus/$name"
    "$dir/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$name-" \
      "$dir/fuzz/corpus/$name" "$root/fuzz/corpus/$name" >"$dir/logs/$name.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    name=${targets[$i]}
    if wait "${pids[$i]}"; then
      passed=$((passed + 1))
      echo "$name: $(grep -m1 -o 'number_of_executed_units: [0-9]*' "$dir/logs/$name.log" | cut -d' ' -f2) inputs," \
        "$(grep -o 'cov: [0-9]* ft: [0-9]*' "$dir/logs/$name.log" | tail -1)"
    else
      failed=$((failed + 1))
      echo "$name: FAILED (see $dir/logs/$name.log and $dir/artifacts)"
    fi
  done
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

case "${1:-}" in
  run)
    install_missing "${run_packages[@]}"
    configure_and_build release
    exec "$root/build/release/src/shell/zorvane"
    ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}" "${sanitizer_packages[@]}"
    configure_and_build dev
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    (cd "$root" && ctest --preset dev --parallel "$(nproc)")
    configure_and_build asan
    (cd "$root" && ctest --preset asan --parallel "$(nproc)")
    configure_and_build fuzz
    (cd "$root" && ctest --preset fuzz --parallel "$(nproc)")
    ;;
  deps) install_missing "${run_packages[@]}" "${test_packages[@]}" "${sanitizer_packages[@]}" ;;
  fuzz)
    install_missing "${run_packages[@]}" "${sanitizer_packages[@]}"
    configure_and_build fuzz
    run_fuzzers "${2:-60}"
    ;;
  *) usage ;;
esac
