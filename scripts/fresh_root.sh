#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the README's set-up as a newcomer would, on a fresh minimal Debian of
# a named release: makes a debootstrap minbase root, copies this checkout's
# files into it as a tarball would (no git, no build/), then, as a user who
# may use sudo (or as root), runs
#   bookworm, trixie:  scripts/dev.sh run (until the form is on the screen),
#                      then scripts/dev.sh test
#   testing:           scripts/dev.sh deps stress (what the dev build needs;
#                      the Windows tools may be in transition there), then
#                      the dev build and its unit tests (ctest --preset unit)
# and reports, for each step, whether it passed, how long it took, how many
# packages it installed, their installed size and download, and which files
# that change every user's login the packages added.
#
#   sudo scripts/fresh_root.sh [--root] [--cpus LIST] [--steps LIST] [--with PACKAGES] [--keep] RELEASE [DIR]
#
#   --root     run the commands as root instead of as a sudo user
#   --with P   install these packages first, as the machine's own (say
#              "parcellite" on bookworm, "diodon" on trixie): every login
#              file there before the first step must stay
#   --cpus L   run them on these cores only (taskset's list, e.g. 0-1 for
#              two cores, as CI's machine has)
#   --steps L  other steps, in order, e.g. "windows" or "run package":
#              run, test, windows, package, fuzz (scripts/dev.sh's),
#              deps-COMMAND, unit (the testing check's), undo (scripts/dev.sh
#              undo --yes, then checks that the packages and diversions are
#              as before the first step)
#   --keep     leave the root in DIR afterwards (it is removed otherwise)
#   DIR        where the root is made; /var/tmp/zorvane-root-RELEASE
#
# Needs root (debootstrap, chroot, mounts) and, for `run`, Xvfb and xdotool
# on this machine (scripts/dev.sh deps test installs them): the form is shown
# on a private Xvfb of this machine whose socket the root shares. The
# packages come from the mirror of this machine's apt sources. It takes long
# (the test step of a fresh root, over half an hour): run it in the
# background. The report is DIR.report/summary.txt, the logs beside it.
set -euo pipefail

source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
as=user cores="" keep="" chosen="" own=""
while [ $# -gt 0 ]; do
  case $1 in
    --root) as=root ;;
    --cpus) cores=$2; shift ;;
    --steps) chosen=$2; shift ;;
    --with) own=$2; shift ;;
    --keep) keep=1 ;;
    -*) echo "fresh_root.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
[ $# -ge 1 ] || { sed -n '/^#   sudo/,/^#   DIR/s/^# \{0,1\}//p' "$0" >&2; exit 2; }
release=$1
dir=${2:-/var/tmp/zorvane-root-$release}
case $release in
  bookworm | trixie) steps=(run test) ;;
  testing) steps=(deps-stress unit) ;;
  *) echo "fresh_root.sh: RELEASE is bookworm, trixie or testing, not $release" >&2; exit 2 ;;
esac
# shellcheck disable=SC2206
[ -z "$chosen" ] || steps=($chosen)
[ "$(id -u)" -eq 0 ] || { echo "fresh_root.sh: needs root (debootstrap, chroot)" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null ||
    { echo "fresh_root.sh: $tool is missing here; scripts/dev.sh deps test installs it" >&2; exit 1; }
done
command -v debootstrap >/dev/null ||
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends debootstrap >/dev/null

# The mirror of this machine's apt sources (deb822 or one-line), else Debian's.
mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
  sed -n 's/^URIs: *\([^ ]*\/debian\/\{0,1\}\)$/\1/p' | head -1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\/debian\/\{0,1\}\) .*/\2/p' \
  /etc/apt/sources.list 2>/dev/null | head -1)
mirror=${mirror:-http://deb.debian.org/debian}

marker=.zorvane-fresh-root
if [ -e "$dir" ]; then
  [ -e "$dir/$marker" ] || { echo "fresh_root.sh: $dir exists and is not a root of this script" >&2; exit 1; }
fi
report=$dir.report
rm -rf "$report"
mkdir -p "$report"
summary=$report/summary.txt
note() { printf '%s\n' "$*" | tee -a "$summary"; }

xvfb="" display=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  if [ -d "$dir" ]; then
    local mount
    # Innermost first.
    for mount in $(awk -v d="$dir/" 'index($2, d) == 1 {print $2}' /proc/mounts | sort -r); do
      umount -l "$mount" 2>/dev/null || true
    done
    [ -n "$keep" ] || rm -rf --one-file-system "$dir"
  fi
}
trap cleanup EXIT

if [ -e "$dir" ]; then cleanup; rm -rf --one-file-system "$dir"; fi
note "fresh_root: $release from $mirror into $dir, as $as${cores:+, on cores $cores}"
start=$(date +%s)
debootstrap --variant=minbase "$release" "$dir" "$mirror" >"$report/debootstrap.log" 2>&1 ||
  { tail -20 "$report/debootstrap.log"; exit 1; }
touch "$dir/$marker"
note "debootstrap: $(($(date +%s) - start)) s"
cp /etc/resolv.conf "$dir/etc/resolv.conf"
echo "deb $mirror $release main" >"$dir/etc/apt/sources.list"
# A mirror that is a snapshot may serve a Release file past its Valid-Until
# (testing's is renewed daily); the throwaway root takes it all the same.
echo 'Acquire::Check-Valid-Until "false";' >"$dir/etc/apt/apt.conf.d/99fresh-root"
mount -t proc proc "$dir/proc"
mount -t sysfs sysfs "$dir/sys"
mount --rbind /dev "$dir/dev"
mount --make-rslave "$dir/dev"
mount -t tmpfs -o mode=1777 tmpfs "$dir/tmp"
mkdir -m 1777 "$dir/tmp/.X11-unix"

in_root() { chroot "$dir" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  TERM=dumb "$@"; }

# A private X server here, shared through its socket.
for n in $(seq 70 99); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=:$n; break; }; done
[ -n "$display" ] || { echo "fresh_root.sh: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$report/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
mount --bind /tmp/.X11-unix "$dir/tmp/.X11-unix"

# The user, and the checkout as a tarball would give it.
if [ "$as" = user ]; then
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo >"$report/sudo.log" 2>&1 ||
    { in_root apt-get update -qq >>"$report/sudo.log" 2>&1 &&
      in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo >>"$report/sudo.log" 2>&1; }
  in_root useradd -m -s /bin/bash -G sudo dev
  echo 'dev ALL=(ALL) NOPASSWD: ALL' >"$dir/etc/sudoers.d/dev"
  echo "127.0.1.1 $(hostname)" >>"$dir/etc/hosts"
  home=/home/dev
  run_as=(runuser -u dev --)
else
  home=/root
  run_as=()
fi
(cd "$source" && git ls-files -co --exclude-standard -z 2>/dev/null || find . -path ./build -prune -o -type f -print0) |
  (cd "$source" && tar --null -T - -cf -) | tar -C "$dir$home" --one-top-level=zorvane -xf -
[ "$as" = root ] || in_root chown -R dev:dev "$home/zorvane"
pin=()
[ -z "$cores" ] || pin=(taskset -c "$cores")
if [ -n "$own" ]; then
  # shellcheck disable=SC2086
  { in_root apt-get update -qq &&
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $own; } \
    >"$report/with.log" 2>&1 || { tail -20 "$report/with.log"; exit 1; }
  note "installed first, as the machine's own: $own"
fi

# The files through which packages change every user's login.
login_files() { login_files_unsorted | LC_ALL=C sort; }
login_files_unsorted() {
  (cd "$dir" && find etc/xdg/autostart etc/X11/Xsession.d etc/environment.d usr/lib/environment.d \
    etc/profile.d usr/lib/systemd/user etc/systemd/user usr/lib/systemd/user-environment-generators \
    -mindepth 1 \( -type f -o -type l \) 2>/dev/null || true)
  { grep -l 'pam_systemd' "$dir"/etc/pam.d/* 2>/dev/null || true; } | sed "s|^$dir/||;s|$| (pam_systemd)|"
}
package_names() {
  in_root dpkg-query -W -f='${Package} ${db:Status-Status}\n' | awk '$2 == "installed" {print $1}' |
    LC_ALL=C sort
}
packages() { in_root dpkg-query -W -f='${Package} ${db:Status-Status}\n' | awk '$2 == "installed"' | wc -l; }
size_mb() {
  in_root dpkg-query -W -f='${db:Status-Status} ${Installed-Size}\n' |
    awk '$1 == "installed" {s += $2} END {printf "%d", s / 1024}'
}

# step <name> <command...>: runs a step in the checkout as the user; notes
# what it took.
failed=0
step() {
  local name=$1 before_p before_s t0 status=0 t
  shift
  before_p=$(packages)
  before_s=$(size_mb)
  login_files >"$report/login-before-$name.txt"
  t0=$(date +%s)
  "$@" >"$report/$name.log" 2>&1 || status=$?
  t=$(($(date +%s) - t0))
  login_files >"$report/login-after-$name.txt"
  # What started at login before the first step must still do so.
  local lost
  lost=$(LC_ALL=C comm -23 "$report/login-at-start.txt" "$report/login-after-$name.txt" | paste -sd' ')
  [ -z "$lost" ] || [ $status -ne 0 ] || status=1
  local download
  download=$({ cat "$dir"/tmp/zorvane-dev-*/apt-*.log 2>/dev/null || true; } |
    sed -n 's/^Need to get \([^ ]* [kMG]*B\/\)\{0,1\}\([^ ]* [kMG]*B\) of archives.*/\2/p' | paste -sd+)
  rm -f "$dir"/tmp/zorvane-dev-*/apt-*.log
  note "$name: $([ $status -eq 0 ] && echo passed || echo "FAILED ($status)") in $((t / 60)) min $((t % 60)) s;" \
    "$(($(packages) - before_p)) packages, $(($(size_mb) - before_s)) MB installed, ${download:-nothing} downloaded"
  LC_ALL=C comm -13 "$report/login-before-$name.txt" "$report/login-after-$name.txt" | sed 's/^/  login: /' |
    tee -a "$summary"
  [ -z "$lost" ] || note "  login LOST (there before the first step): $lost"
  grep -E '^(Installing|Installed) ' "$report/$name.log" | sed 's/^/  /' | tee -a "$summary" || true
  grep -E 'tests passed|[0-9]+ passed, [0-9]+ failed' "$report/$name.log" | sed 's/^/  /' | tee -a "$summary" || true
  [ $status -eq 0 ] || { failed=1; tail -n 40 "$report/$name.log" | sed 's/^/  | /' >>"$summary"; }
}
in_checkout() {
  in_root "${pin[@]}" "${run_as[@]}" env HOME="$home" LANG=C.UTF-8 DISPLAY="$display" \
    bash -c 'cd ~/zorvane && "$@"' - "$@"
}

# `run` ends when the form is on the screen: a picture of it is taken and
# the program closed.
run_step() {
  setsid bash -c 'exec "$@"' - chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    "${pin[@]}" "${run_as[@]}" env HOME="$home" LANG=C.UTF-8 DISPLAY="$display" \
    bash -c 'cd ~/zorvane && exec scripts/dev.sh run' &
  local pid=$! window=""
  local deadline=$(($(date +%s) + 3600))
  while [ -z "$window" ] && kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt $deadline ]; do
    sleep 2
    window=$(DISPLAY=$display xdotool search --name 'Zorvane' 2>/dev/null | head -1 || true)
  done
  if [ -z "$window" ]; then
    kill -- -"$pid" 2>/dev/null || true
    wait "$pid" || true
    echo "the form did not appear"
    return 1
  fi
  sleep 3  # the first frame painted
  DISPLAY=$display import -window root "$report/run.png" 2>/dev/null || true
  echo "the form is on the screen: $(DISPLAY=$display xdotool getwindowname "$window")"
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" || true
}

package_names >"$report/packages-at-start.txt"
login_files >"$report/login-at-start.txt"
[ -z "$own" ] || note "login files at start: $(grep -c . "$report/login-at-start.txt" || true)"
for s in "${steps[@]}"; do
  case $s in
    run) step run run_step ;;
    test | windows | package | fuzz) step "$s" in_checkout scripts/dev.sh "$s" ;;
    deps-*) step "$s" in_checkout scripts/dev.sh deps "${s#deps-}" ;;
    unit) step unit in_checkout bash -c 'cmake --preset dev && cmake --build --preset dev && ctest --preset unit --parallel "$(nproc)"' ;;
    undo)
      step undo in_checkout scripts/dev.sh undo --yes
      local_left=$(LC_ALL=C comm -13 "$report/packages-at-start.txt" <(package_names) | paste -sd' ')
      diversions=$(in_root dpkg-divert --list '*zorvane-tests-off' | paste -sd' ')
      if [ -n "$local_left" ] || [ -n "$diversions" ]; then
        note "  undo left: ${local_left:-no package} ${diversions:+; $diversions}"
        failed=1
      else
        note "  undo: the packages are those before the first step, no diversion is left"
      fi ;;
    *) note "unknown step $s"; failed=1 ;;
  esac
done
note "in all: $(packages) packages, $(size_mb) MB installed, $(du -sxm "$dir$home/zorvane/build" 2>/dev/null | cut -f1) MB build tree, $((($(date +%s) - start) / 60)) min"
[ $failed -eq 0 ] && note "fresh_root $release: every step passed" || note "fresh_root $release: FAILED"
exit $failed
