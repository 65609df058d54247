// SPDX-License-Identifier: MIT
// The Windows clipboard for ClipboardClear and ClipboardSetText.
//
// The fragment is placed in three formats:
//   CF_UNICODETEXT  the text itself, for every program of today: it pastes
//                   the same whatever the system's code page is;
//   CF_TEXT         the fragment's own bytes in code page 932, for programs
//                   that still read the ANSI format: on Japanese Windows they
//                   get exactly what was composed, and elsewhere nothing is
//                   turned into "?" by a conversion to another code page;
//   CF_LOCALE       Japanese (0x0411), which tells readers and the system's
//                   own format conversions that CF_TEXT is in code page 932.
// A clipboard that another program holds open is passed over silently.
#pragma once

#include <windows.h>

#include <string>

namespace forms::win32 {

void clearClipboard(HWND owner);
// 0, or the run-time error number (7 when the memory cannot be had).
int setClipboardText(HWND owner, const std::wstring& wide, const std::string& codePageBytes);

}  // namespace forms::win32
