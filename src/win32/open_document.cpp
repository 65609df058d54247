// SPDX-License-Identifier: MIT
#include "win32/open_document.h"

#include <shellapi.h>

#include <new>
#include <optional>
#include <string>

#include "toolkit/runtime_error.h"
#include "win32/system_library.h"
#include "win32/wide_text.h"

namespace forms::win32 {
namespace {

// Turns a request to open something into one ShellExecuteExW call and a refusal into a run-time
// error number. openDocument checks the codes, cuts and converts the four texts, and fills a
// request that only points into the converted strings, which therefore have to live until the call
// returns. errorNumberForShell maps the system's reason, and isAddress then corrects one case of
// it.
text::Text upToNul(const text::Text& t) {
  const std::string& bytes = t.bytes();
  // Without a NUL, find gives npos and substr takes the whole text.
  return text::Text::fromBytes(bytes.substr(0, bytes.find('\0')));
}

// "http:", "mailto:" ...: a scheme of two or more letters, so that a drive
// letter ("C:") is not taken for one.
bool isAddress(const std::wstring& target) {
  const auto colon = target.find(L':');
  if (colon == std::wstring::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const wchar_t c = target[i];
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    // Digits, plus, minus and dot count only after the first letter: "h323:" passes, "3com:" does
    // not, and a backslash before the colon rules a path out.
    if (!letter && !(i > 0 && ((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int errorNumberForShell(DWORD lastError) {
  switch (lastError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_OPEN_FAILED: return error::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return error::kAccessDenied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return error::kOutOfMemory;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT: return error::kBadProgram;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY: return error::kNotReady;
    case ERROR_NO_ASSOCIATION:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_NETWORK_ACCESS_DENIED: return error::kNoHandler;
    case ERROR_INVALID_PARAMETER: return error::kInvalidArgument;
    default:
      // Among them ERROR_DDE_FAIL (a failed hand-over) and ERROR_CANCELLED.
      return error::kOperationFailed;
  }
}

int openDocument(const text::Text& file, const text::Text& parameters, int show, int wait,
                 const text::Text& verb, const text::Text& directory, int hotKey,
                 const std::function<void()>& pump) {
  try {
    // show goes unchanged into nShow, so only SW_HIDE (0) to SW_FORCEMINIMIZE (11) pass.
    if (show < 0 || show > 11 || (wait != 0 && wait != 1)) return error::kInvalidArgument;
    std::optional<std::wstring> target = wideOf(upToNul(file));
    std::optional<std::wstring> action = wideOf(upToNul(verb));
    std::optional<std::wstring> arguments = wideOf(upToNul(parameters));
    std::optional<std::wstring> folder = wideOf(upToNul(directory));
    // An absent value means the text could not be converted; an empty text is valid and gets past
    // this check.
    if (!target || !action || !arguments || !folder) return error::kInvalidArgument;

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    // Without this flag hProcess stays null, so with wait 0 the waiting below is skipped.
    if (wait == 1) request.fMask |= SEE_MASK_NOCLOSEPROCESS;
    if (hotKey != 0) {
      request.fMask |= SEE_MASK_HOTKEY;
      request.dwHotKey = static_cast<DWORD>(hotKey);
    }
    request.hwnd = nullptr;
    // Empty texts are passed as absent.
    request.lpVerb = action->empty() ? nullptr : action->c_str();
    request.lpFile = target->c_str();
    request.lpParameters = arguments->empty() ? nullptr : arguments->c_str();
    request.lpDirectory = folder->empty() ? nullptr : folder->c_str();
    request.nShow = show;

    using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
    // Looked up once, by the first call that gets this far; arguments refused above never load
    // shell32.
    static const auto shellExecuteEx =
        systemLibraryFunction<ShellExecuteExFn>(L"shell32.dll", "ShellExecuteExW");
    if (!shellExecuteEx) return errorNumberForShell(GetLastError());
    if (!shellExecuteEx(&request)) {
      // Read before anything else runs, since another system call could overwrite the last error.
      const int number = errorNumberForShell(GetLastError());
      // An address is no file: when the shell finds nothing for it, no
      // program is associated with its scheme.
      if (number == error::kNotFound && isAddress(*target)) return error::kNoHandler;
      return number;
    }

    // Even with wait 1 there may be no process, as when a running program takes the document over;
    // the call then returns at once.
    if (request.hProcess) {
      // With one handle, WAIT_OBJECT_0 + 1 means messages have arrived; the program's end, or a
      // failed wait, leaves the loop.
      while (MsgWaitForMultipleObjects(1, &request.hProcess, FALSE, INFINITE, QS_ALLINPUT) ==
             WAIT_OBJECT_0 + 1) {
        pump();
      }
      CloseHandle(request.hProcess);
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return error::kOutOfMemory;
  }
}

}  // namespace forms::win32
