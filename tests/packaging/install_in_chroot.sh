#!/usr/bin/env bash
# Installs a built zorvane .deb into a fresh, throwaway Debian 12 system (a
# debootstrap chroot) with apt, as a user would, and checks that it installs
# with its dependencies, that the program finds all its libraries and starts.
# Not part of ctest: it downloads a minimal system (a few minutes). Needs root
# and debootstrap; the host is not touched apart from the chroot directory,
# which is removed at the end.
#
#   install_in_chroot.sh <zorvane_*.deb> [mirror]
set -euo pipefail
deb=$(realpath "$1")
mirror=${2:-http://deb.debian.org/debian}

[ "$(id -u)" -eq 0 ] || { echo "needs root (chroot)"; exit 77; }
command -v debootstrap >/dev/null || { echo "needs debootstrap"; exit 77; }

root=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-chroot.XXXXXX")
chmod 755 "$root"  # apt downloads as _apt inside
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -20 "$root.debootstrap.log"
  exit 1
}
rm -f "$root.debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "/tmp/$name" \
  >"$root/tmp/apt.log" 2>&1 || { tail -30 "$root/tmp/apt.log"; exit 1; }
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

# Without a display the program says so and ends with 0.
if ! in_root /usr/bin/zorvane >"$root/tmp/nodisplay.log" 2>&1; then
  echo "FAILED: zorvane without a display did not end with 0"
  fail=1
fi
# On Qt's offscreen platform it builds its window and waits for events: still
# running after a few seconds means it started.
set +e
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 5 /usr/bin/zorvane \
  >"$root/tmp/offscreen.log" 2>&1
status=$?
set -e
if [ $status -ne 124 ]; then
  echo "FAILED: zorvane on the offscreen platform ended with $status:"
  cat "$root/tmp/offscreen.log"
  fail=1
fi

in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zorvane >/dev/null
leftover=$(cd "$root" && ls usr/bin/zorvane usr/share/applications/net.zorvane.Zorvane.desktop 2>/dev/null || true)
[ -z "$leftover" ] || { echo "FAILED: left after removal: $leftover"; fail=1; }

[ $fail -eq 0 ] && echo "$name: installs into a fresh Debian 12 with apt, starts, and removes cleanly"
exit $fail
