// SPDX-License-Identifier: MIT
// An idle Windows program for the tests under Wine: a hidden window that does
// nothing until the program is ended. While a windowed program of a Wine
// prefix runs, Wine's desktop process stays and serves the Windows clipboard
// to X11, as a Windows desktop always would; this one keeps it there after
// zorvane.exe has ended.
#include <windows.h>

int main() {
  // A window of its own attaches the program to the desktop.
  HWND window = CreateWindowExW(0, L"STATIC", L"zorvane test idle", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return 1;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  return 0;
}
