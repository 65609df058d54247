#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a build tree and inspects it: its control
# data (name, version, architecture, dependencies computed from the programs
# plus the Japanese fonts and texts), its files, stripped programs, the
# changelog's version; lintian's verdict (no error, no warning: the tags
# lintian may still give are listed in lintian-accepted.txt, each with its
# reason); then lets apt resolve its installation on this system without
# installing anything.
#
#   check_deb.sh <build dir> <version>
set -euo pipefail
build=$1
version=$2
app=net.zorvane.Zorvane

for tool in cpack dpkg-deb dpkg-shlibdeps file lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (dpkg-dev, file, lintian)"
    exit 77
  fi
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

out=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
arch=$(dpkg --print-architecture)
deb=$out/zorvane_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  echo "no $deb; cpack made: $(ls "$out")"
  exit 1
fi

. "$here/checks.sh"
field() { dpkg-deb -f "$deb" "$1"; }

check "package name" test "$(field Package)" = zorvane
check "version" test "$(field Version)" = "$version"
check "architecture" test "$(field Architecture)" = "$arch"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
# The package names alone, one a line.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
# Computed by dpkg-shlibdeps from the programs' libraries...
# (Debian 13 names some of them with t64, for its 64-bit time_t.)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1; do
  check "Depends has $package (computed)" grep -qxF -e "$package" -e "${package}t64" <<<"$names"
done
# ...and named by the build: GIO is loaded at run time, Qt's Japanese texts
# and the fonts are no libraries.
for package in libglib2.0-0 qt6-translations-l10n fonts-ipafont-gothic fonts-ipafont-mincho; do
  check "Depends has $package" grep -qxF "$package" <<<"$names"
done

files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sed 's|^\./||' | sort)
expected=$(sort <<LIST
usr/bin/zorvane
usr/libexec/zorvane/zorvane-clipboard-keeper
usr/libexec/zorvane/zorvane-clipboard-keeper-wayland
usr/share/applications/$app.desktop
usr/share/doc/zorvane/changelog.gz
usr/share/doc/zorvane/copyright
usr/share/icons/hicolor/128x128/apps/$app.png
usr/share/icons/hicolor/256x256/apps/$app.png
usr/share/icons/hicolor/32x32/apps/$app.png
usr/share/icons/hicolor/48x48/apps/$app.png
usr/share/icons/hicolor/64x64/apps/$app.png
usr/share/icons/hicolor/scalable/apps/$app.svg
usr/share/man/man1/zorvane.1.gz
usr/share/metainfo/$app.metainfo.xml
LIST
)
if [ "$files" != "$expected" ]; then
  echo "FAILED: the package's files differ (< expected, > packaged):"
  diff <(echo "$expected") <(echo "$files") || true
  fail=1
fi

dpkg-deb -x "$deb" "$out/root"
for program in usr/bin/zorvane usr/libexec/zorvane/zorvane-clipboard-keeper \
               usr/libexec/zorvane/zorvane-clipboard-keeper-wayland; do
  check "$program is stripped" bash -c 'file -b "$1" | grep -q ", stripped"' _ "$out/root/$program"
done

doc=$out/root/usr/share/doc/zorvane
check "the changelog's latest entry is this version" \
  bash -c 'zcat "$1" | head -n 1 | grep -qF "zorvane ($2) "' _ "$doc/changelog.gz" "$version"
check "the copyright file is in Debian's machine-readable format" \
  bash -c 'head -n 1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"' \
  _ "$doc/copyright"

# lintian, as Debian's archive would run it; the tags it may still give are
# suppressed with their reasons in lintian-accepted.txt.
accepted=$(awk '!/^#/ && NF {print $1}' "$here/lintian-accepted.txt" | paste -sd, -)
if lintian --fail-on error,warning ${accepted:+--suppress-tags "$accepted"} "$deb" \
  >"$out/lintian.log" 2>&1; then
  echo "lintian: no error, no warning"
else
  echo "FAILED: lintian:"
  grep -v 'running with root privileges' "$out/lintian.log"
  fail=1
fi

# Whether apt could install it here (a simulation: nothing changes).
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  if apt-get -s install "$deb" >"$out/apt.log" 2>&1 && grep -q '^Inst zorvane ' "$out/apt.log"; then
    echo "apt-get -s install: resolvable"
  else
    echo "FAILED: apt-get -s install"
    cat "$out/apt.log"
    fail=1
  fi
fi

[ $fail -eq 0 ] && echo "zorvane_${version}_${arch}.deb: control data, files and dependencies as expected"
exit $fail
