#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What scripts/dev.sh tells a newcomer before it builds anything, on machines
# it cannot set up: no sudo, sudo that refuses, a build directory left by
# root, no apt at all, no desktop for `run`; and what it installs: each
# package once, for the command asked, an autostart entry diverted only for a
# package it newly installs. Each case runs a copy of the script as an
# ordinary user (as the user nobody when the test runs as root) with a PATH
# of stand-ins: a dpkg-query that knows no package (or the ones a case
# names), an apt-get and a sudo that say so when they are called. Nothing is
# installed or built.
#
#   dev_script_test.sh <source dir>
set -euo pipefail
source=$(realpath "$1")
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: setpriv (util-linux) is missing"; exit 77; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-dev-script.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# A checkout with the script alone, and a PATH of the tools it uses.
checkout=$work/checkout
mkdir -p "$checkout/scripts" "$work/tmp" "$work/bin"
cp "$source/scripts/dev.sh" "$checkout/scripts/"
chmod 1777 "$work/tmp"
for tool in bash env id stat mkdir mktemp dirname awk sort grep cat fold sed find tail tee tr comm wc paste sh true; do
  ln -s "$(type -P "$tool")" "$work/bin/$tool"
done
stand_in() {  # stand_in <name> <body>; never writes through a link to the real tool
  rm -f "$work/bin/$1"
  printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
  chmod 755 "$work/bin/$1"
}
stand_in dpkg-query 'exit 1'
stand_in apt-get 'echo "apt-get was called" >&2; exit 99'
if [ ${#as_user[@]} -gt 0 ]; then chown -R 65534:65534 "$checkout"; fi

# run_script <command> ...: runs the copy as the user, without a terminal;
# sets `status` and `output` (standard output and error together).
run_script() {
  set +e
  output=$(cd "$checkout" && "${as_user[@]}" env -i PATH="$work/bin" HOME="$work" \
    TMPDIR="$work/tmp" ZORVANE_DEV_STATE="$work/tmp/state" DISPLAY="${display-:99}" \
    bash scripts/dev.sh "$@" </dev/null 2>&1)
  status=$?
  set -e
}
has() { grep -qF -- "$1" <<<"$output"; }
lacks() { ! grep -qF -- "$1" <<<"$output"; }
failed=0
report() {  # report <case>: the output when a check of the case failed
  if [ $fail -ne 0 ]; then
    echo "--- $1 printed:"
    echo "$output"
    failed=1
    fail=0
  fi
}

run_script
check "no command: usage (exit 2, is $status)" test $status -eq 2
check "the usage lists the commands" bash -c '[[ $1 == *"run "*"test "*"package "*"deps "*"undo "* ]]' _ "$output"
check "the usage keeps the lines that go on" has "sanitizers (build/asan)"
report "no command"

run_script deps
check "deps alone: exit 1 (is $status)" test $status -eq 1
check "deps alone: names the commands to prepare for" has "deps run, deps test"
report "deps alone"

# No desktop: run says so before it installs anything.
display="" run_script run
check "run without a desktop: exit 1 (is $status)" test $status -eq 1
check "run without a desktop: says why" has "neither DISPLAY nor WAYLAND_DISPLAY is set"
check "run without a desktop: installs nothing" lacks "missing"
report "run without a desktop"

# No sudo at all: the one command for a root shell, and the apt-get line.
run_script run
check "without sudo: exit 1 (is $status)" test $status -eq 1
check "without sudo: names the missing packages" has "missing: cmake ninja-build"
check "without sudo: says sudo is not installed" has "sudo is not installed"
check "without sudo: the command for a root shell, for run" has "    $checkout/scripts/dev.sh deps run"
check "without sudo: the apt-get line" has "apt-get install --no-install-recommends cmake"
check "without sudo: apt-get is not called" lacks "apt-get was called"
check "nothing is written into the checkout" test ! -e "$checkout/build"
report "without sudo"

# sudo that wants a password, with no terminal to type it on, for a user
# outside the sudo group (an id that says so, whoever runs the test).
stand_in sudo 'echo "sudo: a password is required" >&2; exit 1'
stand_in id 'if [ "$1" = -nG ]; then echo "users"; else exec '"$(type -P id)"' "$@"; fi'
run_script test
check "sudo refusing: exit 1 (is $status)" test $status -eq 1
check "sudo refusing, not in the sudo group: says so" has "is not in the sudo group, so sudo would refuse"
check "sudo refusing: the sudo command, for test" has "    sudo $checkout/scripts/dev.sh deps test"
check "sudo refusing: the test packages too" has "xvfb"
report "sudo refusing"

# The same for a member of the sudo group.
stand_in id 'if [ "$1" = -nG ]; then echo "users sudo"; else exec '"$(type -P id)"' "$@"; fi'
run_script package
check "sudo wanting a password: says why" has "sudo needs a password and there is no terminal"
check "sudo wanting a password: the sudo command, for package" has "    sudo $checkout/scripts/dev.sh deps package"
report "sudo wanting a password"
rm "$work/bin/id"
ln -s "$(type -P id)" "$work/bin/id"

# sudo that lets the user in: what is installed, each package once, for the
# command asked; the clipboard manager's autostart entry is diverted only
# when the package is new here. The stand-ins note what they were asked.
# (Each release has its own clipboard manager: the stand-ins know them all.)
stand_in sudo 'if [ "$1" = -n ]; then shift; fi; exec "$@"'
stand_in apt-get 'echo "apt-get $*" >>"'"$work"'/tmp/calls"
case "$*" in *" install "*) echo "Need to get 0 B/12.5 MB of archives." ;; esac'
stand_in dpkg-divert 'echo "dpkg-divert $*" >>"'"$work"'/tmp/calls"'
stand_in dpkg-query 'printf "parcellite installed\ndiodon installed\ncmake installed\n"'
stand_in rmdir 'exit 0'
run_script deps test
check "installing: exit 0 (is $status)" test $status -eq 0
count=$(grep -o 'Installing [0-9]* Debian packages' <<<"$output" | grep -o '[0-9]*' || true)
listed=$(sed -n 's/^Installing .*: //p' <<<"$output" | tr ' ' '\n' | grep -c . || true)
distinct=$(sed -n 's/^Installing .*: //p' <<<"$output" | tr ' ' '\n' | sort -u | grep -c . || true)
check "installing: the count is of distinct packages ($count, $distinct distinct of $listed)" \
  test "$count" = "$distinct" -a "$listed" = "$distinct"
check "installing: for test" has "for \`test\`"
check "installing: the log has the command's name" has "apt-test.log"
check "installing: what is there already is left out" lacks " cmake "
check "installing: the download" has "(12.5 MB download)"
check "installing: apt-get installs" grep -q "apt-get .* install .* xvfb" "$work/tmp/calls"
check "installing: an installed clipboard manager keeps its autostart entry" \
  bash -c '! grep -qE "dpkg-divert .*(parcellite|diodon)" "$1"' _ "$work/tmp/calls"
report "installing, the clipboard manager there before"
rm -f "$work/tmp/calls"
stand_in dpkg-query 'exit 1'
run_script deps test
check "installing everything: exit 0 (is $status)" test $status -eq 0
manager=$(grep -owE 'parcellite|diodon' <<<"$output" | head -1 || true)
autostart=$(sed -n "s/^  \[$manager\]=//p" "$source/scripts/dev.sh")
if [ -n "$manager" ] && [ -n "$autostart" ] && [ ! -e "$autostart" ]; then
  check "installing the clipboard manager: its autostart entry is diverted" \
    grep -q "dpkg-divert .*--add $autostart" "$work/tmp/calls"
fi
report "installing, the clipboard manager new"
rm -f "$work/tmp/calls"
run_script deps run
check "installing for run: exit 0 (is $status)" test $status -eq 0
check "installing for run: its log" has "apt-run.log"
check "installing for run: none of the test packages" bash -c '! grep -q "xvfb" "$1"' _ "$work/tmp/calls"
report "installing for run"
rm -f "$work/tmp/calls" "$work/bin/dpkg-divert" "$work/bin/rmdir"
stand_in dpkg-query 'exit 1'
stand_in apt-get 'echo "apt-get was called" >&2; exit 99'
rm "$work/bin/sudo"

# Not Debian: what is needed by the usual names, the plain cmake commands;
# without CMake it stops and says so.
rm "$work/bin/dpkg-query" "$work/bin/apt-get"
run_script run
check "not Debian: exit 1 without cmake (is $status)" test $status -eq 1
check "not Debian: says so" has "This is not a Debian system"
check "not Debian: the needs by usual names" has "Qt 6 >= 6.4 development files"
check "not Debian: the plain commands" has "cmake --preset dev && cmake --build --preset dev"
check "not Debian: names the missing tool" has "not found: cmake"
report "not Debian"

# A build directory left by a run as root: named, with the command that
# clears it, before anything is configured. (Only root can make one.)
if [ ${#as_user[@]} -gt 0 ]; then
  mkdir -p "$checkout/build/release"
  stand_in cmake 'echo "cmake was called" >&2; exit 99'
  ln -s "$(type -P true)" "$work/bin/ninja"
  ln -s "$(type -P true)" "$work/bin/c++"
  run_script run
  check "root-owned build/: exit 1 (is $status)" test $status -eq 1
  check "root-owned build/: says whose files" has "holds files that nobody does not own"
  check "root-owned build/: the command that clears it, in a root shell" \
    has "rm -rf '$checkout/build' (in a root shell: su -)"
  check "root-owned build/: no sudo for a user without it" lacks "sudo rm"
  check "root-owned build/: cmake is not called" lacks "cmake was called"
  report "root-owned build/"
fi

[ $failed -eq 0 ] && echo "dev.sh: every case says what is missing and what to run"
exit $failed
