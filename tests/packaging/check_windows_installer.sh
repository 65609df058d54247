#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows packages: the portable archive holds the program, and the
# installer, run silently (/S) under Wine as an ordinary user would, installs
# the program per-user with its Start-menu entry and uninstall entry; its
# uninstaller (/S) takes all of that away again.
#
#   check_windows_installer.sh <build dir>
#
# Runs in a Wine prefix of its own, made anew each time, on a private Xvfb.
# Exit status 77 when Wine, Xvfb or makensis is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in wine wineserver winepath xvfb-run makensis unzip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-installer.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G "NSIS;ZIP" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the packages"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
installer=$work/out/zorvane-$version-win64.exe
archive=$work/out/zorvane-$version-win64.zip
[ -f "$installer" ] || fail "no installer $installer"
[ -f "$archive" ] || fail "no archive $archive"
listing=$(unzip -l "$archive")
grep -q " zorvane-$version-win64/zorvane.exe$" <<<"$listing" || fail "the archive holds no zorvane.exe"
echo "ok: $(basename "$installer") and $(basename "$archive") ($(tail -1 <<<"$listing" | awk '{print $1}') bytes unpacked)"

# Everything Wine does here runs on one private display, each step to its end.
in_wine() { xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"; }
in_wine sh -c 'wineboot -i && wineserver -w' >"$work/boot.log" 2>&1 || fail "wineboot failed"

unix_path() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
programs=$(unix_path LOCALAPPDATA)/Programs/Zorvane
menu=$(unix_path APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Zorvane
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvane'

in_wine sh -c 'wine "$0" /S && wineserver -w' "$installer" >"$work/install.log" 2>&1 ||
  fail "the silent install failed: $(tail -5 "$work/install.log")"
[ -f "$programs/zorvane.exe" ] || fail "no $programs/zorvane.exe after the install"
[ -f "$programs/Uninstall.exe" ] || fail "no uninstaller in $programs"
[ -f "$menu/Zorvane.lnk" ] || fail "no Start-menu entry $menu/Zorvane.lnk"
entry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)
grep -q 'UninstallString' <<<"$entry" || fail "no uninstall entry for the current user ($uninstall_key)"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvane' >/dev/null 2>&1; then
  fail "the install wrote to the machine's registry"
fi
echo "ok: installed per-user in $programs, with a Start-menu entry and an uninstall entry"

# The uninstaller copies itself away and runs from there: wait for the server.
in_wine sh -c 'wine "$0" /S && wineserver -w' "$programs/Uninstall.exe" >"$work/uninstall.log" 2>&1 ||
  fail "the silent uninstall failed: $(tail -5 "$work/uninstall.log")"
[ ! -e "$programs" ] || fail "left behind: $(find "$programs" | head -5)"
[ ! -e "$menu" ] || fail "left behind: $menu"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "left behind: $uninstall_key"; fi
echo "ok: the uninstaller left nothing behind"
