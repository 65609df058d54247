// SPDX-License-Identifier: MIT
// runProgram on Windows: build and show the main form, then hand over to the
// program's start-up code.
#include "toolkit/program.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "toolkit/run_messages.h"
#include "win32/form_window.h"
#include "win32/wide_text.h"
#include "win32/win32_toolkit.h"

namespace forms {
namespace {

std::string executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "zorvane.exe";
    if (n < path.size()) {
      path.resize(n);
      return win32::utf8OfWide(path);
    }
    path.resize(path.size() * 2);
  }
}

// The manifest asks for per-monitor DPI awareness; a build without it (the
// tests' programs) asks here.
void becomeDpiAware() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto setContext = user32 ? reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
                                       GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                                 : nullptr;
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  if (setContext) setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
}

int startShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

// Standard output leads somewhere: the program's output was redirected to a
// file or a pipe (a windowed program started from a console gets none).
bool haveStandardOutput() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  return out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN;
}

}  // namespace

int showCommandLineAnswer(std::string_view text) {
  if (haveStandardOutput()) return writeCommandLineAnswer(text, stdout);
  const std::wstring wide = win32::wideOfUtf8(text);
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // The console of the command prompt that started the program; it does
    // not wait for a windowed program, so the text follows its prompt.
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD written = 0;
    const bool ok =
        console != INVALID_HANDLE_VALUE &&
        WriteConsoleW(console, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
        written == wide.size();
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    FreeConsole();
    return ok ? 0 : 1;
  }
  // Started from the desktop: nobody would see a console.
  return MessageBoxW(nullptr, wide.c_str(), L"zorvane", MB_OK | MB_ICONINFORMATION) ? 0 : 1;
}

int runProgram(int, char**, const Program& program) {
  becomeDpiAware();
  const std::string name = programNameOf(executablePath());
  win32::Win32Toolkit toolkit(name);
  if (!toolkit.openMainForm(program.mainForm, program.procedures(toolkit))) {
    return toolkit.reportNoWindow();
  }
  toolkit.showMainForm(startShowCommand());
  toolkit.run([&] { program.startUp(toolkit); });
}

}  // namespace forms
