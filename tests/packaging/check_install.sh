#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a throwaway prefix and checks what lands there:
# exactly the expected files, the menu entry and AppStream data valid in place,
# icon image 1 at 32 pixels and the larger renderings at their sizes; then
# uninstalls it as the README says and checks that nothing is left.
#
#   check_install.sh <build dir> <source dir>
set -euo pipefail
build=$1
source=$2
app=net.zorvane.Zorvane

root=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
prefix=$root/usr

cmake --install "$build" --prefix "$prefix" >"$root/install.log"

expected=$(sort <<LIST
bin/zorvane
libexec/zorvane/zorvane-clipboard-keeper
libexec/zorvane/zorvane-clipboard-keeper-wayland
share/applications/$app.desktop
share/doc/zorvane/changelog.gz
share/doc/zorvane/copyright
share/icons/hicolor/128x128/apps/$app.png
share/icons/hicolor/256x256/apps/$app.png
share/icons/hicolor/32x32/apps/$app.png
share/icons/hicolor/48x48/apps/$app.png
share/icons/hicolor/64x64/apps/$app.png
share/icons/hicolor/scalable/apps/$app.svg
share/man/man1/zorvane.1.gz
share/metainfo/$app.metainfo.xml
LIST
)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from the expected list (< expected, > installed):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

check "the program is executable" test -x "$prefix/bin/zorvane"
check "the clipboard keeper is executable" test -x "$prefix/libexec/zorvane/zorvane-clipboard-keeper"
check "the Wayland clipboard keeper is executable" \
  test -x "$prefix/libexec/zorvane/zorvane-clipboard-keeper-wayland"
check "the installed desktop entry is valid" \
  desktop-file-validate "$prefix/share/applications/$app.desktop"
check "the installed AppStream data is valid" \
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml"
check "the desktop entry starts the installed program" \
  grep -qx 'Exec=zorvane' "$prefix/share/applications/$app.desktop"
check "the desktop entry names the icon" \
  grep -qx "Icon=$app" "$prefix/share/applications/$app.desktop"
check "the AppStream data has no placeholder left" \
  bash -c '! grep -q "@[A-Z_]*@" "$1"' _ "$prefix/share/metainfo/$app.metainfo.xml"
check "the 32-pixel icon is image 1" \
  cmp -s "$source/data/icons/zorvane-1.png" "$prefix/share/icons/hicolor/32x32/apps/$app.png"

icon_size() {  # the "W x H" that file(1) reads from a PNG
  file -b "$1" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'
}
for size in 32 48 64 128 256; do
  got=$(icon_size "$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png")
  check "the ${size}x${size} icon is ${size}x${size} (is '$got')" test "$got" = "${size}x${size}"
done
check "the 32-pixel icon has 16 colours at most" \
  bash -c 'file -b "$1" | grep -q "4-bit colormap"' _ "$prefix/share/icons/hicolor/32x32/apps/$app.png"

# Out again with the README's two lines: every file, then every directory
# that the install left empty, the prefix itself included.
manifest=$build/install_manifest.txt
xargs -d '\n' rm -f <"$manifest"
xargs -d '\n' dirname <"$manifest" | sort -u | xargs -d '\n' rmdir -p --ignore-fail-on-non-empty
check "uninstalled: nothing left of the prefix ($(find "$prefix" 2>/dev/null | head -3 | tr '\n' ' '))" \
  test ! -e "$prefix"
check "uninstalled: what was beside it stays" test -f "$root/install.log"

[ $fail -eq 0 ] && echo "install into a temporary prefix: all expected files, all valid; uninstalled without a trace"
exit $fail
