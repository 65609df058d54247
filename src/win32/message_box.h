// SPDX-License-Identifier: MIT
// ShowMessage's box: MessageBoxW with the toolkit's button and icon codes.
//
//   buttons 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
//           4 Yes/No, 5 Retry/Cancel  -->  MB_OK ... MB_RETRYCANCEL
//   icons   0 error, 1 question, 2 warning, 3 information, 4 none
//   IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO --> 0 ... 6
#pragma once

#include <windows.h>

#include <string>

namespace forms::win32 {

inline constexpr int kBadMessageCode = -1;  // buttons or icon code out of range
inline constexpr int kMessageBoxFailed = -2;

// Shows the box, modal to `owner` (null: to the whole program) and returns the
// result code.
int showMessage(HWND owner, const std::wstring& caption, const std::wstring& message,
                int buttonsCode, int iconCode);

}  // namespace forms::win32
