#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows packages: the portable archive holds the program and its
# licence, and the installer, run silently (/S) under Wine as an ordinary user
# would, installs both per-user with a Start-menu entry and an uninstall entry
# under the program's Japanese name (the entry's flags as DWORDs, its size);
# both executables carry a Japanese version resource. Run again, the
# installer asks in Japanese whether to remove the installed version: はい
# and then cancelling the installer leaves that installation as it was, and a
# silent run replaces it. The uninstaller (/S) takes all of that away again.
#
#   check_windows_installer.sh <build dir>
#
# Runs in a Wine prefix of its own, made anew each time, on a private Xvfb.
# Exit status 77 when Wine, Xvfb or makensis is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in wine wineserver winepath xvfb-run xdotool xwininfo makensis unzip iconv python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-installer.XXXXXX")
# Debian 13's Wine (10.0~repack-6): its wineserver aborts at start ("free():
# invalid pointer") whenever TMPDIR is set, even to ""; Wine gets none.
unset TMPDIR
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
grep -q " zorvane-$version-win64/LICENSE.txt$" <<<"$listing" || fail "the archive holds no LICENSE.txt"
echo "ok: $(basename "$installer") and $(basename "$archive") ($(tail -1 <<<"$listing" | awk '{print $1}') bytes unpacked)"

# A version resource (UTF-16 strings in the PE file) with the Japanese texts.
version_has() { # file, key, value
  python3 - "$@" <<'PY' || fail "$1: no $2 \"$3\" in its version resource"
import sys
data = open(sys.argv[1], "rb").read()
utf16 = lambda s: s.encode("utf-16-le")
if utf16("VS_VERSION_INFO") not in data or utf16(sys.argv[2]) + b"\0\0" not in data:
    sys.exit(1)
at = data.index(utf16(sys.argv[2]) + b"\0\0")
if utf16(sys.argv[3]) + b"\0\0" not in data[at:at + 400]:
    sys.exit(1)
PY
}
version_has "$installer" FileDescription "Zorvane編集ツール セットアップ"
version_has "$installer" ProductName "Zorvane編集ツール"
version_has "$installer" ProductVersion "$version"
unzip -p "$archive" "zorvane-$version-win64/zorvane.exe" >"$work/zorvane.exe"
version_has "$work/zorvane.exe" FileDescription "Zorvane編集ツール"
echo "ok: Japanese version resources on the installer and the program"

# Everything Wine does here runs on one private display, each step to its end.
in_wine() { xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"; }
in_wine sh -c 'wineboot -i && wineserver -w' >"$work/boot.log" 2>&1 || fail "wineboot failed"

unix_path() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
programs=$(unix_path LOCALAPPDATA)/Programs/Zorvane
menu=$(unix_path APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Zorvane編集ツール
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvane'

in_wine sh -c 'wine "$0" /S && wineserver -w' "$installer" >"$work/install.log" 2>&1 ||
  fail "the silent install failed: $(tail -5 "$work/install.log")"
[ -f "$programs/zorvane.exe" ] || fail "no $programs/zorvane.exe after the install"
[ -f "$programs/Uninstall.exe" ] || fail "no uninstaller in $programs"
[ -f "$programs/LICENSE.txt" ] || fail "no licence $programs/LICENSE.txt"
[ -f "$menu/Zorvane編集ツール.lnk" ] || fail "no Start-menu entry $menu/Zorvane編集ツール.lnk: $(ls "$menu" 2>&1)"
# The entry as regedit writes it (UTF-16), read back in UTF-8.
entry_of() {
  rm -f "$work/entry.reg"
  wine reg export "$uninstall_key" "$(winepath -w "$work/entry.reg")" /y >/dev/null 2>&1 || true
  [ -f "$work/entry.reg" ] && iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r'
}
entry=$(entry_of)
grep -q '"UninstallString"=' <<<"$entry" || fail "no uninstall entry for the current user ($uninstall_key)"
grep -qx '"DisplayName"="Zorvane編集ツール"' <<<"$entry" || fail "the uninstall entry is not named Zorvane編集ツール: $(grep DisplayName <<<"$entry")"
for flag in NoModify NoRepair; do
  grep -qx "\"$flag\"=dword:00000001" <<<"$entry" || fail "$flag is not the DWORD 1: $(grep "$flag" <<<"$entry")"
done
size=$(sed -n 's/^"EstimatedSize"=dword:\([0-9a-f]*\)$/\1/p' <<<"$entry")
[ -n "$size" ] && [ $((16#$size)) -ge 100 ] || fail "no EstimatedSize in KiB: $(grep EstimatedSize <<<"$entry")"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvane' >/dev/null 2>&1; then
  fail "the install wrote to the machine's registry"
fi
echo "ok: installed per-user in $programs, with a Start-menu entry and an uninstall entry ($((16#$size)) KiB)"

# The installer run again, by hand: はい (Enter, the default button) to the
# question, then the installer cancelled on its first page (Escape, and Enter
# to confirm). The installation stays as it was.
answered=$work/answered
cat >"$work/answer.sh" <<'EOF'
# On the private display, one window after the other: the question, the
# first page, the confirmation of the cancel.
installer=$1 answered=$2
shown_window() { # a shown window named Zorvane... that is none of "$@", within 60 s
  for _ in $(seq 600); do
    for w in $(xdotool search --name Zorvane 2>/dev/null); do
      case " $* " in *" $w "*) continue ;; esac
      xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# A key that reaches Wine before the window has taken the focus is lost: it
# is pressed again while the window stays, at most 30 times.
press_until_gone() { # window, key
  for _ in $(seq 30); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    xdotool windowfocus "$1" key "$2" 2>/dev/null
    sleep 1
  done
  return 1
}
wine "$installer" >/dev/null 2>&1 &
runner=$!
question=$(shown_window) && press_until_gone "$question" Return &&
  wizard=$(shown_window "$question") && xdotool windowfocus "$wizard" key Escape &&
  confirm=$(shown_window "$question" "$wizard") && press_until_gone "$confirm" Return &&
  for _ in $(seq 300); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done &&
  ! kill -0 "$runner" 2>/dev/null && touch "$answered"
kill "$runner" 2>/dev/null
wineserver -k
EOF
# (The server that reg started, without a display, ends first.)
wineserver -w
in_wine sh "$work/answer.sh" "$installer" "$answered" >"$work/cancel.log" 2>&1 || true
[ -f "$answered" ] || fail "the installer did not ask, show its first page and end on cancel: $(tail -5 "$work/cancel.log")"
[ -f "$programs/zorvane.exe" ] && [ -f "$programs/Uninstall.exe" ] ||
  fail "はい and then cancelling removed the installed version: $(ls "$programs" 2>&1)"
grep -q '"UninstallString"=' <<<"$(entry_of)" || fail "はい and then cancelling removed the uninstall entry"
echo "ok: はい to the question and then cancelling leaves the installation as it was"

# Run again silently, it replaces the installation.
in_wine sh -c 'wine "$0" /S && wineserver -w' "$installer" >"$work/reinstall.log" 2>&1 ||
  fail "the silent reinstall failed: $(tail -5 "$work/reinstall.log")"
[ -f "$programs/zorvane.exe" ] && [ -f "$programs/Uninstall.exe" ] || fail "the reinstall left $(ls "$programs" 2>&1)"
grep -q '"UninstallString"=' <<<"$(entry_of)" || fail "no uninstall entry after the reinstall"
echo "ok: a second installation replaces the first"

# The uninstaller copies itself away and runs from there: wait for the server.
in_wine sh -c 'wine "$0" /S && wineserver -w' "$programs/Uninstall.exe" >"$work/uninstall.log" 2>&1 ||
  fail "the silent uninstall failed: $(tail -5 "$work/uninstall.log")"
[ ! -e "$programs" ] || fail "left behind: $(find "$programs" | head -5)"
[ ! -e "$menu" ] || fail "left behind: $menu"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "left behind: $uninstall_key"; fi
echo "ok: the uninstaller left nothing behind"
