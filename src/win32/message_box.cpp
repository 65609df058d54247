// SPDX-License-Identifier: MIT
#include "win32/message_box.h"

#include <array>

#include "toolkit/toolkit.h"

namespace forms::win32 {
namespace {

// Indexed by the buttons code and by the icon code.
constexpr std::array<UINT, 6> kButtons{MB_OK,          MB_OKCANCEL, MB_ABORTRETRYIGNORE,
                                       MB_YESNOCANCEL, MB_YESNO,    MB_RETRYCANCEL};
constexpr std::array<UINT, 5> kIcons{MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING,
                                     MB_ICONINFORMATION, 0};

int resultOf(int id) {
  switch (id) {
    case IDOK: return results::kOk;
    case IDCANCEL: return results::kCancel;
    case IDABORT: return results::kAbort;
    case IDRETRY: return results::kRetry;
    case IDIGNORE: return results::kIgnore;
    case IDYES: return results::kYes;
    case IDNO: return results::kNo;
    default: return kMessageBoxFailed;
  }
}

}  // namespace

int showMessage(HWND owner, const std::wstring& caption, const std::wstring& message,
                int buttonsCode, int iconCode) {
  if (buttonsCode < 0 || buttonsCode >= static_cast<int>(kButtons.size()) || iconCode < 0 ||
      iconCode >= static_cast<int>(kIcons.size())) {
    return kBadMessageCode;
  }
  UINT style = kButtons[static_cast<std::size_t>(buttonsCode)] |
               kIcons[static_cast<std::size_t>(iconCode)] | MB_SETFOREGROUND;
  // Without an owner the box still keeps every window of the program from input.
  if (!owner) style |= MB_TASKMODAL;
  return resultOf(MessageBoxW(owner, message.c_str(), caption.c_str(), style));
}

}  // namespace forms::win32
