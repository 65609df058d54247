#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a built zorvane .deb into a fresh, throwaway Debian system of the
# release it was built for (a debootstrap chroot) with apt, as the README
# says, and checks that it installs with its dependencies and no more, that
# the program finds all its libraries, answers --version, fails without a
# display, starts on X11 (the host's Xvfb, when there is one) and that
# purging leaves nothing.
# Not part of ctest: it downloads a minimal system (a few minutes). Needs root
# (chroot); installs debootstrap when it is missing. The host is not touched
# apart from the chroot directory, which is removed at the end.
#
#   install_in_chroot.sh [--release RELEASE] <zorvane_*.deb> [mirror]
#
# RELEASE (bookworm, trixie) is this machine's Debian release unless named:
# a package built here depends on the library versions of this release.
set -euo pipefail
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || release=""
case $release in bookworm | trixie) ;; *) release=bookworm ;; esac
if [ "${1:-}" = --release ]; then
  release=$2
  shift 2
fi
[ $# -ge 1 ] || { sed -n 's/^#   install_in_chroot/usage: install_in_chroot/p' "$0" >&2; exit 2; }
deb=$(realpath "$1")
mirror=${2:-http://deb.debian.org/debian}

[ "$(id -u)" -eq 0 ] || { echo "needs root (chroot)"; exit 77; }
if ! command -v debootstrap >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends debootstrap >/dev/null
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-chroot.XXXXXX")
chmod 755 "$root"  # apt downloads as _apt inside
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  umount "$root/tmp/.X11-unix" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -20 "$root.debootstrap.log"
  exit 1
}
rm -f "$root.debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
apt_get() { in_root env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

# What apt would bring, in packages and installed size, with and without the
# libraries' own recommendations.
pulls() {
  apt_get -s install "$@" "/tmp/$name" 2>/dev/null | awk '/^Inst /{print $2}' >"$root/tmp/pulls"
  local size
  # shellcheck disable=SC2046
  size=$(in_root apt-cache show --no-all-versions $(cat "$root/tmp/pulls") 2>/dev/null |
    awk '/^Installed-Size:/{s += $2} END {printf "%.0f", s / 1024}')
  echo "$(wc -l <"$root/tmp/pulls") packages, $size MB installed"
}
apt_get update -qq
echo "apt-get install ./$name would install: $(pulls)"
echo "apt-get install --no-install-recommends ./$name (the README's): $(pulls --no-install-recommends)"

apt_get install -y -qq --no-install-recommends "/tmp/$name" >"$root/tmp/apt.log" 2>&1 ||
  { tail -30 "$root/tmp/apt.log"; exit 1; }
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version} ${Status}' zorvane)"

fail=0
for program in /usr/bin/zorvane /usr/libexec/zorvane/zorvane-clipboard-keeper \
               /usr/libexec/zorvane/zorvane-clipboard-keeper-wayland; do
  missing=$(in_root ldd "$program" | grep 'not found' || true)
  if [ -n "$missing" ]; then
    echo "FAILED: $program lacks libraries: $missing"
    fail=1
  fi
done
for font in fonts-ipafont-gothic fonts-ipafont-mincho; do
  in_root dpkg-query -W "$font" >/dev/null || { echo "FAILED: $font not installed"; fail=1; }
done
for unwanted in systemd libgtk-3-0 libgtk-3-0t64 dbus qt6-gtk-platformtheme; do
  if in_root dpkg-query -W -f='${db:Status-Status}' "$unwanted" 2>/dev/null | grep -qx installed; then
    echo "FAILED: $unwanted was installed with the package"
    fail=1
  fi
done

version=$(in_root /usr/bin/zorvane --version) || true
[ "$version" = "zorvane $(dpkg-deb -f "$deb" Version)" ] ||
  { echo "FAILED: zorvane --version printed '$version'"; fail=1; }

# Without a display the program says so and ends with 1.
set +e
in_root /usr/bin/zorvane >"$root/tmp/nodisplay.log" 2>&1
status=$?
set -e
[ $status -eq 1 ] || { echo "FAILED: zorvane without a display ended with $status"; fail=1; }

# On X11: the host's Xvfb, its socket shown inside. The window appears, and
# the run ends with 0 once the window is gone.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  in_root env DISPLAY="$display" XDG_RUNTIME_DIR=/tmp /usr/bin/zorvane >"$root/tmp/x11.log" 2>&1 &
  program=$!
  window=""
  for _ in $(seq 300); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Zorvane編集ツール' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "FAILED: no window on X11:"
    cat "$root/tmp/x11.log"
    kill "$program" 2>/dev/null || true
    fail=1
  else
    DISPLAY=$display xdotool windowclose "$window"
    set +e
    timeout 30 tail --pid="$program" -f /dev/null
    wait "$program"
    status=$?
    set -e
    [ $status -eq 0 ] || { echo "FAILED: the X11 run ended with $status"; cat "$root/tmp/x11.log"; fail=1; }
    [ $status -eq 0 ] && echo "X11: the window appeared; the run ended with 0 when it was gone"
  fi
else
  # On Qt's offscreen platform it builds its window and waits for events:
  # still running after a few seconds means it started.
  set +e
  in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 5 /usr/bin/zorvane \
    >"$root/tmp/offscreen.log" 2>&1
  status=$?
  set -e
  [ $status -eq 124 ] || { echo "FAILED: zorvane offscreen ended with $status"; fail=1; }
fi

apt_get purge -y -qq zorvane >/dev/null 2>&1
leftover=$(cd "$root" && ls -d usr/bin/zorvane usr/libexec/zorvane usr/share/doc/zorvane \
  usr/share/man/man1/zorvane.1.gz usr/share/applications/net.zorvane.Zorvane.desktop 2>/dev/null || true)
[ -z "$leftover" ] || { echo "FAILED: left after purging: $leftover"; fail=1; }

[ $fail -eq 0 ] && echo "$name: installs into a fresh Debian $release with apt, starts, and purges cleanly"
exit $fail
