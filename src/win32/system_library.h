// SPDX-License-Identifier: MIT
// Functions of the system libraries that the program needs only now and then,
// looked up on first use instead of being linked: comdlg32 (the colour
// dialog), shell32 (opening a web address) and ole32 (the annotations that
// screen readers read). Linked, they would be loaded at every start before
// the window shows, and each brings more with it: comdlg32 the print spooler
// (under Wine, CUPS and its TLS stack), shell32 the common controls, shlwapi
// and shcore, ole32 combase and the RPC runtime.
#pragma once

#include <windows.h>

namespace forms::win32 {

// The address of `name` in the system library `library` (loaded from the
// system folder, never from the program's or the current one, and kept for
// the run), or null when either is missing; GetLastError tells why.
FARPROC systemLibraryFunction(const wchar_t* library, const char* name);

template <typename F>
F systemLibraryFunction(const wchar_t* library, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(systemLibraryFunction(library, name)));
}

}  // namespace forms::win32
