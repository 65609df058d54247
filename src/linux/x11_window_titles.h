// SPDX-License-Identifier: MIT
// Window titles that X11 tools can read in every locale.
//
// Qt's X11 platform writes a window's title twice: as UTF-8 in _NET_WM_NAME,
// and in WM_NAME converted through the C library's locale. Under LANG=C that
// conversion takes the UTF-8 bytes for Latin-1, and WM_NAME holds mojibake,
// so tools that read WM_NAME do not find "Zorvane編集ツール　Ver1.04". Each
// time the server reports a new WM_NAME on one of the program's windows, it
// is put right here from the title itself, as STRING or COMPOUND_TEXT
// (compound_text.h).
#pragma once

namespace desktop {

// For the whole run, on Qt's xcb platform; does nothing on others.
void keepX11WindowTitlesReadable();

}  // namespace desktop
