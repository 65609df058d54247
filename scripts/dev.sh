#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up a Debian 12 or 13 machine for Zorvane, builds it with the presets
# of CMakePresets.json (build/<preset>), then starts it, tests it or packages
# it. Each command installs what it needs and no more (`deps COMMAND` only
# that); safe to run again: packages already there are not touched, and
# `undo` takes back what the script installed. Each subcommand
# is a function cmd_<name> below, announced by a "#:" line that the usage
# message prints.
#
# Root and ownership: installing packages needs root (apt-get directly as
# root, else through sudo). Nothing else runs as root in someone else's
# checkout: run as root (sudo scripts/dev.sh ...) in a checkout that belongs
# to another user, the script installs as root and then builds, tests and
# starts the program as the checkout's owner, so that no root-owned file is
# left behind. `deps` only installs and writes nothing into the checkout.
#
# Output: one line per step; apt's and CMake's own output go to log files
# under $TMPDIR, one per command and step (apt-run.log, build-dev.log, ...;
# named on the screen); warnings and failures in full.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# ---------------------------------------------------------------------------
# Package lists. The lists below are the same on every Debian release; the
# names that differ from one release to the next are set here, by the
# VERSION_CODENAME of /etc/os-release, and nowhere else:
#   clang              the sanitizer and fuzzing compiler: the release's clang
#                      that has std::source_location (16 or newer)
#   clipboard_manager  a clipboard manager the release ships, which one
#                      clipboard test runs beside the program
codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || codename=""
case $codename in
  bookworm) clang=16 clipboard_manager=parcellite ;;  # Debian 12
  trixie) clang=19 clipboard_manager=diodon ;;        # Debian 13
  *)  # later ones (testing): Debian 13's names, with the release's own clang
    clang=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -1)
    clang=${clang:-19} clipboard_manager=diodon ;;
esac

# What building and running need.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-wayland qt6-translations-l10n
  libxcb1-dev libwayland-dev libglib2.0-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
)
# What the tests need on top: Xvfb with a window manager, clipboard and input
# tools, validators and the package checker, the benchmark library; the
# accessibility stack, and Orca with speech-dispatcher (its generic module
# writes what would be spoken to a file) for the screen-reader test.
test_packages=(
  libgtest-dev libbenchmark-dev clang-format
  xvfb xauth openbox xclip xdotool x11-utils imagemagick python3 dbus-daemon
  desktop-file-utils appstream dpkg-dev file lintian
  "$clipboard_manager" sway wtype wl-clipboard
  libxcb-damage0-dev libxcb-xtest0-dev qt6-gtk-platformtheme
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus-bin
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # The GNOME desktop of the end-to-end tests and the benchmark: headless
  # mutter with its Xwayland, driven over its remote-desktop D-Bus interface
  # from Python (python3-gi with GLib's and Gio's introspection data); the
  # pointer's absolute positions go through a screen cast, which needs
  # PipeWire.
  mutter xwayland pipewire python3-gi gir1.2-glib-2.0
  # IBus with Mozc's engine (GNOME's input method); the tests' panel on
  # IBus's bus is Python with IBus's introspection data.
  ibus ibus-mozc gir1.2-ibus-1.0
  # The KDE test desktop: KWin headless, its Xwayland for X11 clients.
  kwin-wayland
  # The screen-reader test: Orca speaking through speech-dispatcher into a file.
  orca speech-dispatcher
)
# The sanitizer and fuzzing runs of `test` and `fuzz`: clang and its runtimes
# (libFuzzer).
sanitizer_packages=("clang-$clang" "libclang-rt-$clang-dev")
# What `package` needs on top of building: cpack's DEB generator uses file
# and dpkg-shlibdeps (dpkg-dev).
package_packages=(dpkg-dev file)
# What `windows` (and the Windows part of `test`) needs: the MinGW-w64 cross
# compiler, GoogleTest's sources, Wine to run the tests, NSIS and zip for the
# installer and the archive, locales for the Japanese and English runs; the
# end-to-end tools are those of the Linux tests.
windows_packages=(
  cmake ninja-build python3 g++-mingw-w64-x86-64 googletest
  wine wine64 nsis zip unzip locales
  xvfb xauth openbox xclip xdotool x11-utils imagemagick
  fonts-ipafont-gothic fonts-ipafont-mincho
)

# packages_for <command>: what the command needs, by list.
packages_for() {
  case $1 in
    run) echo "${run_packages[@]}" ;;
    test) echo "${run_packages[@]}" "${test_packages[@]}" "${sanitizer_packages[@]}" \
      "${windows_packages[@]}" ;;
    stress) echo "${run_packages[@]}" "${test_packages[@]}" ;;
    fuzz) echo "${run_packages[@]}" "${sanitizer_packages[@]}" ;;
    package) echo "${run_packages[@]}" "${package_packages[@]}" ;;
    windows) echo "${windows_packages[@]}" ;;
    all) packages_for test; echo "${package_packages[@]}" ;;
    *) return 1 ;;
  esac
}

# Autostart entries that packages of the lists add to every user's login, by
# package. When this script newly installs such a package, the entry is
# diverted by dpkg to a name that no desktop reads (autostart only reads
# *.desktop) before the package is unpacked, so the test tools never start by
# themselves; a package that was there before is left as it is. A package
# with several entries lists them separated by spaces.
# `scripts/dev.sh undo` removes the diversions again.
declare -A autostart_of=(
  [parcellite]=/etc/xdg/autostart/parcellite-startup.desktop
  [diodon]=/etc/xdg/autostart/diodon-autostart.desktop
  # ibus-mozc's GNOME entries (one adds Mozc to the input sources at the next
  # login) and IBus's unit that a GNOME session would start.
  [ibus-mozc]="/etc/xdg/autostart/ibus-mozc-gnome-initial-setup.desktop /etc/xdg/autostart/ibus-mozc-launch-xwayland.desktop"
  [ibus]=/usr/lib/systemd/user/gnome-session.target.wants/org.freedesktop.IBus.session.GNOME.service
  # Orca's entry asks GNOME's screen-reader setting, a condition that not
  # every desktop's autostart reads.
  [orca]=/etc/xdg/autostart/orca-autostart.desktop
)
diverted_suffix=zorvane-tests-off

# The same needs by their usual names, for systems without apt.
generic_needs="CMake >= 3.25, Ninja, a C++20 compiler (GCC >= 12), pkg-config, \
Qt 6 >= 6.4 development files (Core, Gui, Widgets, DBus, Test; the Wayland \
platform plugin), libxcb, GLib/GIO, the IPA Gothic and IPA Mincho fonts; \
for the tests also GoogleTest, Google Benchmark, Xvfb, xauth, openbox, xclip, \
xdotool, xprop/xwininfo, ImageMagick, Python 3, dbus-daemon, \
desktop-file-utils, appstreamcli, lintian, sway, wtype, wl-clipboard, fcitx5 \
with mozc and its Qt 6 frontend"

# ---------------------------------------------------------------------------
# Output and logs.

say() { printf '%s\n' "$*"; }
die() { printf 'dev.sh: %s\n' "$*" >&2; exit 1; }

logs=${TMPDIR:-/tmp}/zorvane-dev-$(id -u)
mkdir -m 700 "$logs" 2>/dev/null || true
[ ! -L "$logs" ] && [ -d "$logs" ] && [ -O "$logs" ] || logs=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-dev.XXXXXX")

# quietly <log name> <command...>: the command's output goes to the log; on
# failure the log is shown in full.
quietly() {
  local log=$logs/$1.log
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    die "failed: $* (log: $log)"
  fi
}

# ---------------------------------------------------------------------------
# Who builds: the checkout's owner, also when the script runs as root.

owner=""  # set when root runs the script in another user's checkout
if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u "$root")" -ne 0 ]; then
  owner=$(stat -c %U "$root")
fi

as_owner() {
  if [ -n "$owner" ]; then
    command -v runuser >/dev/null ||
      die "$root belongs to $owner; run this as $owner (not as root), after installing as root with: $root/scripts/dev.sh deps $for_command"
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

# How this user can run a command as root, for the advice printed: root
# itself; sudo for a user who may well use it (in the sudo group); su
# otherwise (sudo missing, or not allowed).
root_way() {
  if [ "$(id -u)" -eq 0 ]; then
    echo root
  elif command -v sudo >/dev/null && id -nG | tr ' ' '\n' | grep -qxE 'sudo|wheel|admin'; then
    echo sudo
  else
    echo su
  fi
}

# as_root_advice <command>: the command as this user would run it as root.
as_root_advice() {
  case $(root_way) in
    root) echo "$*" ;;
    sudo) echo "sudo $*" ;;
    su) echo "$* (in a root shell: su -)" ;;
  esac
}

# Refuses to build into a build directory the builder cannot write, say one
# left behind by an earlier run as root, and names the one command that
# clears it.
check_build_dir() {
  local dir=$root/build user
  [ -e "$dir" ] || return 0
  user=${owner:-$(id -un)}
  local foreign
  foreign=$(find "$dir" ! -user "$user" -print -quit 2>/dev/null || true)
  if [ -n "$foreign" ]; then
    die "$dir holds files that $user does not own (e.g. $foreign), left by a run as another user or root. Remove the build directory once, as root: $(as_root_advice "rm -rf '$dir'")"
  fi
}

# ---------------------------------------------------------------------------
# Packages.

have_apt() { command -v apt-get >/dev/null && command -v dpkg-query >/dev/null; }

# distinct <word...>: each word once, in the order first given.
distinct() { printf '%s\n' "$@" | awk 'NF && !seen[$0]++'; }

# Prints which of the packages are not installed, each once.
missing_packages() {
  # dpkg-query fails when it has never heard of one of them; what it knows
  # is still listed.
  { dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true; } |
    awk '$2 == "installed" {print $1}' | sort -u >"$logs/installed.txt"
  local p
  for p in $(distinct "$@"); do grep -qxF "$p" "$logs/installed.txt" || echo "$p"; done
}

# Sets as_root to the way of running a command as root, or explains what is
# missing and ends the script.
as_root=()
become_root() {
  local reason how
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
    return 0
  fi
  how="Someone who may use sudo can install them once with:
    sudo $root/scripts/dev.sh deps $for_command"
  if ! command -v sudo >/dev/null; then
    reason="sudo is not installed"
    how="Install them once in a root shell (su -) with:
    $root/scripts/dev.sh deps $for_command"
  elif sudo -n true 2>/dev/null; then
    as_root=(sudo)
    return 0
  elif [ -t 0 ]; then
    say "Installing needs root: sudo asks for your password."
    if sudo -v; then
      as_root=(sudo)
      return 0
    fi
    reason="sudo refused (you may not be allowed to use sudo here)"
  elif [ "$(root_way)" = su ]; then
    reason="$(id -un) is not in the sudo group, so sudo would refuse (and there is no terminal to type a password on)"
    how="Someone who may use sudo, or root in a root shell (su -), can install them once with:
    sudo $root/scripts/dev.sh deps $for_command"
  else
    reason="sudo needs a password and there is no terminal to type it on"
  fi
  cat >&2 <<EOF
dev.sh: these Debian packages are missing: $*
Installing them needs root, and $reason.
$how
(it installs what \`$for_command\` needs and builds nothing), or by hand:
    apt-get update && apt-get install --no-install-recommends $*
Then run this command again.
EOF
  exit 1
}

# Where this script notes, as root, the packages it installed (each command
# adds what it brought, dependencies included): what `undo` removes.
# (ZORVANE_DEV_STATE: another place, for the script's own test.)
state=${ZORVANE_DEV_STATE:-/var/lib/zorvane-dev}

# install_missing <package...>: installs what is not there yet (each package
# once), with the log of the command that asked for it.
install_missing() {
  if ! have_apt; then
    no_apt_notice
    return 0
  fi
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  become_root "${missing[@]}"
  local apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  local log=$logs/apt-$for_command.log package file
  # Only packages installed now get their autostart entry diverted; one that
  # is already there (even removed with its files kept) is left alone.
  for package in "${missing[@]}"; do
    for file in ${autostart_of[$package]:-}; do
      [ ! -e "$file" ] || continue
      "${as_root[@]}" dpkg-divert --quiet --local --rename --divert "$file.$diverted_suffix" --add "$file"
    done
  done
  local noun=packages
  [ ${#missing[@]} -eq 1 ] && noun=package
  say "Installing ${#missing[@]} Debian $noun for \`$for_command\` (log: $log): ${missing[*]}"
  installed_now >"$logs/before.txt"
  {
    "${apt[@]}" update -q && "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
  } >"$log" 2>&1 || {
    tail -n 30 "$log" >&2
    die "apt-get failed (full log: $log)"
  }
  # What this install added, with everything it pulled in, for `undo`.
  installed_now | comm -13 "$logs/before.txt" - >"$logs/added.txt"
  "${as_root[@]}" mkdir -p "$state"
  "${as_root[@]}" sh -c 'cat "$1" >>"$2"' - "$logs/added.txt" "$state/installed.txt"
  local size
  size=$(sed -n 's/^Need to get [^ ]* [kMG]*B\/\{0,1\}\([^ ]* [kMG]*B\) of archives.*/\1 download/p
    s/^Need to get \([^ ]* [kMG]*B\) of archives.*/\1 download/p
    s/^After this operation, \(.*\) of additional disk space will be used./\1 on disk/p' "$log" |
    paste -sd, | sed 's/,/, /g')
  say "Installed $(wc -l <"$logs/added.txt") packages in all, with what they depend on (${size:-sizes in $log})"
}

# The names of the installed packages, sorted.
installed_now() {
  { dpkg-query -W -f='${Package} ${db:Status-Status}\n' || true; } | awk '$2 == "installed" {print $1}' | sort
}

# Without apt nothing can be checked: say what is needed and carry on when
# the build tools are there (CMake then names anything else that is missing).
no_apt_notice() {
  [ -n "${no_apt_told:-}" ] && return 0
  no_apt_told=1
  say "This is not a Debian system (no apt-get/dpkg-query): packages are neither checked nor installed."
  say "Zorvane needs: $generic_needs." | fold -s -w 78
  say "Without this script: cmake --preset dev && cmake --build --preset dev && ctest --preset dev"
  local tool lacking=()
  for tool in cmake ninja c++; do command -v "$tool" >/dev/null || lacking+=("$tool"); done
  [ ${#lacking[@]} -eq 0 ] || die "not found: ${lacking[*]}; install it with the system's package manager"
}

# ---------------------------------------------------------------------------
# Building with the presets (build/<preset>).

# A build directory configured for another source tree or generator (a copied
# checkout, a build by hand) cannot be reused; its cache is dropped.
drop_foreign_cache() {
  local dir=$root/build/$1 cache=$root/build/$1/CMakeCache.txt
  [ -f "$cache" ] || return 0
  if ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$cache" ||
    ! grep -qxF "CMAKE_GENERATOR:INTERNAL=Ninja" "$cache"; then
    say "build/$1 was configured elsewhere or with another generator; configuring it anew."
    as_owner rm -rf "$cache" "$dir/CMakeFiles"
  fi
}

# build <preset>: configures and builds; prints warnings and failures only
# (every line but ninja's "[n/N] ..." progress and "no work to do").
build() {
  check_build_dir
  drop_foreign_cache "$1"
  say "Building build/$1 (log: $logs/build-$1.log)"
  quietly "configure-$1" as_owner cmake -S "$root" --preset "$1"
  local status=0
  # The build preset: its targets, and the environment its tests run in.
  (cd "$root" && as_owner cmake --build --preset "$1" --parallel) 2>&1 | tee "$logs/build-$1.log" |
    { grep -vE '^(\[[0-9]+/[0-9]+\] |ninja: no work to do)' || true; } || status=$?
  [ $status -eq 0 ] || die "the build failed (log: $logs/build-$1.log)"
}

# ---------------------------------------------------------------------------
# Subcommands. To add one: a "#: <name>  <what it does>" line for the usage
# message, then cmd_<name>; the packages only it needs go into a list of its
# own next to the lists above, installed with install_missing.

#: run      install what building needs, build, start zorvane
cmd_run() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    die "run starts the program's window, and there is no graphical desktop here: neither DISPLAY nor WAYLAND_DISPLAY is set. Run it in a terminal of a desktop session (X11 or Wayland); to install and build only: scripts/dev.sh deps run, then cmake --preset release && cmake --build --preset release"
  fi
  # shellcheck disable=SC2046
  install_missing $(packages_for run)
  build release
  local program=$root/build/release/src/shell/zorvane
  say "Starting $program"
  if [ -n "$owner" ]; then
    exec runuser -u "$owner" -- "$program"
  fi
  exec "$program"
}

# Runs one test preset; passed tests are left out of what is shown,
# everything else, the failures' output and CTest's summary are shown.
run_tests() {
  local log=$logs/ctest-$1.log status=0
  say "Testing $1 (every result: $log)"
  (cd "$root" && as_owner ctest --preset "$1" --parallel "$(nproc)") 2>&1 | tee "$log" |
    { grep -vE '^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec|Start +[0-9]+: .*)$' || true; } ||
    status=$?
  return $status
}

#: test     install what the tests need, build, run every test (CI runs this):
#:          every test of build/dev, the unit and widget tests under the
#:          sanitizers (build/asan), each fuzz target for a bounded number of
#:          inputs (build/fuzz), the Windows build's tests under Wine
#:          (build/windows)
cmd_test() {
  # shellcheck disable=SC2046
  install_missing $(packages_for test)
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  # Every run goes on after another's failing tests (a build that fails still
  # ends the command); the failed runs are named at the end.
  local preset failed=()
  for preset in dev asan fuzz windows; do
    build "$preset"
    run_tests "$preset" || failed+=("$preset")
  done
  [ ${#failed[@]} -eq 0 ] || die "tests failed in: ${failed[*]} (every result: $logs/ctest-<preset>.log)"
}

#: windows  cross-build zorvane.exe, its installer and its portable archive (build/windows)
cmd_windows() {
  have_apt || die "the Windows build is cross-built on Debian (MinGW-w64, NSIS)"
  # shellcheck disable=SC2046
  install_missing $(packages_for windows)
  build windows
  say "Packaging (log: $logs/cpack-windows.log)"
  quietly cpack-windows as_owner cpack --config "$root/build/windows/CPackConfig.cmake" \
    -B "$root/build/windows"
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/windows/CMakeCache.txt")
  say "Built $root/build/windows/src/shell/zorvane.exe"
  say "Installer: $root/build/windows/zorvane-$version-win64.exe (per-user; /S installs silently)"
  say "Portable:  $root/build/windows/zorvane-$version-win64.zip"
  say "Try it under Wine with: wine $root/build/windows/src/shell/zorvane.exe"
}

#: fuzz     [SECONDS] run every fuzz target that long at once (default 60)
cmd_fuzz() {
  local seconds=${1:-60}
  [[ $seconds =~ ^[0-9]+$ ]] || die "fuzz: SECONDS must be a whole number, not $seconds"
  # shellcheck disable=SC2046
  install_missing $(packages_for fuzz)
  build fuzz
  local dir=$root/build/fuzz failed=0 passed=0 name i pids=()
  local targets=(cp932_fuzzer text_operations_fuzzer composition_fuzzer prompt_field_fuzzer
                 selection_offer_fuzzer)
  as_owner mkdir -p "$dir/artifacts" "$dir/logs"
  say "Fuzzing ${#targets[@]} targets for ${seconds}s (logs: $dir/logs)"
  for name in "${targets[@]}"; do
    as_owner mkdir -p "$dir/fuzz/corpus/$name"
    # New inputs go to the build tree; the seeds in fuzz/corpus stay as they are.
    (cd "$dir" && as_owner "$dir/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$name-" "$dir/fuzz/corpus/$name" "$root/fuzz/corpus/$name") \
      >"$dir/logs/$name.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    name=${targets[$i]}
    if wait "${pids[$i]}"; then
      passed=$((passed + 1))
      say "$name: $(grep -m1 -o 'number_of_executed_units: [0-9]*' "$dir/logs/$name.log" | cut -d' ' -f2) inputs," \
        "$(grep -o 'cov: [0-9]* ft: [0-9]*' "$dir/logs/$name.log" | tail -1)"
    else
      failed=$((failed + 1))
      say "$name: FAILED (see $dir/logs/$name.log; the input is in $dir/artifacts)"
    fi
  done
  say "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

#: package  build the Debian package build/release/zorvane_<version>_<arch>.deb
cmd_package() {
  have_apt || die "the package is a Debian package: build it on Debian (cpack needs dpkg-dev)"
  # shellcheck disable=SC2046
  install_missing $(packages_for package)
  build release
  say "Packaging (log: $logs/cpack.log)"
  quietly cpack as_owner cpack --config "$root/build/release/CPackConfig.cmake" -B "$root/build/release"
  local version deb
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/release/CMakeCache.txt")
  deb=$root/build/release/zorvane_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || die "cpack made no $deb (log: $logs/cpack.log)"
  say "Built $deb"
  say "Install it with: sudo apt install --no-install-recommends $deb"
}

#: stress   [RUNS] build as test, run the whole suite RUNS (20) times on two
#:          cores, then as often beside a busy loop per core (tests/stress.sh)
cmd_stress() {
  # shellcheck disable=SC2046
  install_missing $(packages_for stress)
  build dev
  as_owner "$root/tests/stress.sh" "$root/build/dev" "${1:-20}"
}

#: deps     COMMAND  install what COMMAND (run, test, package, windows, fuzz,
#:          stress; all for every one) needs, build nothing
cmd_deps() {
  local packages
  [ $# -eq 1 ] && packages=$(packages_for "$1") ||
    die "deps: name the command to prepare for: deps run, deps test, deps package, deps windows, deps fuzz, deps stress or deps all"
  # shellcheck disable=SC2086
  install_missing $packages
  have_apt && say "Every package that \`$1\` needs is installed."
  return 0
}

#: undo     [--yes] take back what this script changed on the system: purge
#:          the packages it installed (apt asks first, unless --yes) and
#:          remove the autostart diversions; the checkout and build/ stay
cmd_undo() {
  have_apt || die "undo: this is not a Debian system; the script changed nothing on it"
  local packages=() file diverted yes=()
  case ${1:-} in
    --yes) yes=(-y) ;;
    "") ;;
    *) die "undo: the only option is --yes, not $1" ;;
  esac
  if [ -f "$state/installed.txt" ]; then
    # Those of them still installed.
    mapfile -t packages < <(sort -u "$state/installed.txt" | comm -12 - <(installed_now))
  fi
  mapfile -t diverted < <(dpkg-divert --list "*.$diverted_suffix" | sed -n 's/^local diversion of \(.*\) to .*/\1/p')
  # What the system needs to start stays, with what it depends on: apt
  # refuses to remove a protected or essential package (Debian 13's init,
  # systemd-sysv, which the test packages bring to a minimal system).
  local protected=() kept=()
  if [ ${#packages[@]} -gt 0 ]; then
    mapfile -t protected < <(dpkg-query -W -f='${Package} ${Protected} ${Essential}\n' "${packages[@]}" 2>/dev/null |
      awk '$2 == "yes" || $3 == "yes" {print $1}')
  fi
  if [ ${#protected[@]} -gt 0 ]; then
    mapfile -t kept < <(apt-cache depends --recurse --installed --no-recommends --no-suggests \
      --no-conflicts --no-breaks --no-replaces --no-enhances "${protected[@]}" 2>/dev/null |
      grep -v '^ ' | sort -u | comm -12 - <(printf '%s\n' "${packages[@]}"))
    mapfile -t packages < <(printf '%s\n' "${packages[@]}" | comm -23 - <(printf '%s\n' "${kept[@]}"))
  fi
  if [ ${#packages[@]} -eq 0 ] && [ ${#diverted[@]} -eq 0 ]; then
    say "Nothing to undo: no package installed by this script is left, and no autostart entry is diverted."
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || die "undo needs root: run it in a root shell (su -): $root/scripts/dev.sh undo"
    as_root=(sudo)
  fi
  if [ ${#packages[@]} -gt 0 ]; then
    say "Purging the ${#packages[@]} packages that dev.sh installed (apt lists them and asks first)"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge "${yes[@]}" "${packages[@]}"
    "${as_root[@]}" rm -f "$state/installed.txt"
    "${as_root[@]}" rmdir "$state" 2>/dev/null || true
  fi
  [ ${#kept[@]} -eq 0 ] ||
    say "Kept, as the system needs them to start (apt removes no protected package): ${kept[*]}"
  for file in "${diverted[@]}"; do
    "${as_root[@]}" dpkg-divert --quiet --local --rename --remove "$file"
    say "Autostart entry back: $file"
  done
}

usage() {
  echo "usage: scripts/dev.sh <command>" >&2
  sed -n 's/^#: /  /p' "${BASH_SOURCE[0]}" >&2
  exit 2
}

command=${1:-}
if [ -z "$command" ] || ! declare -F "cmd_$command" >/dev/null; then usage; fi
shift
# The command whose needs are being installed: its log is apt-<it>.log, and
# the advice to someone without root names it.
for_command=$command
if [ "$command" = deps ] && [ $# -gt 0 ]; then for_command=$1; fi
"cmd_$command" "$@"
