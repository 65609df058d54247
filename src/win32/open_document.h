// SPDX-License-Identifier: MIT
// OpenDocument on Windows: ShellExecuteExW, with no owner window and the
// system's own error dialogs suppressed; the call returns once the hand-over
// has finished (SEE_MASK_NOASYNC), or, with wait 1, once the started program
// has ended, handling the program's messages meanwhile.
//
//   Text arguments --cut at NUL, code page 932 -> UTF-16--> SHELLEXECUTEINFOW
//   refusal (GetLastError) --errorNumberForShell--> run-time error number
#pragma once

#include <windows.h>

#include <functional>

#include "text/text.h"

namespace forms::win32 {

// The run-time error number for the reason Windows gives for a refusal.
int errorNumberForShell(DWORD lastError);

// 0 when the system has taken the request over, or the run-time error number.
// `pump` handles one round of the program's messages while waiting.
int openDocument(const text::Text& file, const text::Text& parameters, int show, int wait,
                 const text::Text& verb, const text::Text& directory, int hotKey,
                 const std::function<void()>& pump);

}  // namespace forms::win32
