// SPDX-License-Identifier: MIT
// The toolkit's contract (toolkit/toolkit_contract.h) on the Win32 toolkit,
// with a real form under Wine. Clicks are sent to the controls as the system
// sends a user's; the toolkit's dialogs are answered from a timer, which
// their modal loops run.
#include <windows.h>

#include <cwchar>
#include <functional>

#include "toolkit/toolkit_contract.h"
#include "win32/form_window.h"
#include "win32/wide_text.h"
#include "win32/win32_toolkit.h"

namespace {

using forms::win32::utf8OfWide;
using forms::win32::wideOfUtf8;

std::wstring windowText(HWND w) {
  std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  s.resize(static_cast<std::size_t>(GetWindowTextW(w, s.data(), static_cast<int>(s.size()))));
  return s;
}

bool hasClass(HWND w, const wchar_t* name) {
  wchar_t found[32] = {};
  GetClassNameW(w, found, 32);
  return std::wcscmp(found, name) == 0;
}

// The dialog the toolkit has open on this thread.
HWND openDialog() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM out) -> BOOL {
        if (!hasClass(w, L"#32770") || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::function<void(HWND)> g_step;

// `step` runs on the next dialog the toolkit opens.
void whenDialog(std::function<void(HWND)> step) {
  g_step = std::move(step);
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = openDialog();
    if (!dialog || !g_step) return;
    KillTimer(nullptr, id);
    std::function<void(HWND)> step = std::move(g_step);
    g_step = nullptr;
    step(dialog);
  });
}

class Win32Driver {
 public:
  explicit Win32Driver(forms::ProcedureTable procedures) : ui_("zorvane") {
    EXPECT_TRUE(ui_.openMainForm(testform::kForm, std::move(procedures)));
    ui_.setProcessExit([](int status) { throw contract::Ended{status}; });
    ui_.showMainForm(SW_SHOWNORMAL);
  }

  forms::FormRuntime& toolkit() { return ui_; }
  void click(std::size_t control) {
    HWND c = ui_.mainForm()->control(control);
    if (testform::kControls[control].kind == forms::ControlKind::StaticText) {
      SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(c, WM_LBUTTONUP, 0, 0);
    } else {
      SendMessageW(c, BM_CLICK, 0, 0);
    }
  }
  void closeWhileWaiting() { PostMessageW(ui_.mainForm()->handle(), WM_CLOSE, 0, 0); }
  void answerPrompt(std::optional<std::string> utf8) {
    whenDialog([this, utf8](HWND dialog) {
      constexpr int kHint = 102;
      promptHint_ = utf8OfWide(windowText(GetDlgItem(dialog, kHint)));
      if (!utf8) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      // As typed over the default: the field's text selected, then replaced.
      constexpr int kField = 101;
      SendDlgItemMessageW(dialog, kField, EM_SETSEL, 0, -1);
      const std::wstring typed = wideOfUtf8(*utf8);
      SendDlgItemMessageW(dialog, kField, EM_REPLACESEL, TRUE,
                          reinterpret_cast<LPARAM>(typed.c_str()));
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
  }
  void closeNextBox() {
    whenDialog([this](HWND box) {
      // The box's message is its longest static text (the icon has none).
      std::wstring message;
      EnumChildWindows(
          box,
          [](HWND w, LPARAM out) -> BOOL {
            auto& longest = *reinterpret_cast<std::wstring*>(out);
            if (hasClass(w, L"Static") && windowText(w).size() > longest.size()) {
              longest = windowText(w);
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&message));
      boxText_ = utf8OfWide(message);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
  }
  std::string promptHint() const { return promptHint_; }
  std::string boxText() const { return boxText_; }
  bool enabled(std::size_t control) const {
    return IsWindowEnabled(ui_.mainForm()->control(control)) != FALSE;
  }
  std::string caption(std::size_t control) const {
    return utf8OfWide(windowText(ui_.mainForm()->control(control)));
  }

 private:
  forms::win32::Win32Toolkit ui_;
  std::string boxText_, promptHint_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Win32Toolkit, ToolkitContract, Win32Driver);
}  // namespace contract
