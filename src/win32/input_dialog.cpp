// SPDX-License-Identifier: MIT
#include "win32/input_dialog.h"

#include <imm.h>

#include <cstdio>
#include <cwchar>
#include <string_view>
#include <vector>

#include "toolkit/prompt_field.h"
#include "toolkit/refusal_hint.h"
#include "toolkit/toolkit.h"
#include "win32/annotations.h"
#include "win32/fonts.h"
#include "win32/wide_text.h"
#include "win32/window_procedure.h"

namespace forms::win32 {
namespace {

constexpr WORD kPromptId = 100, kFieldId = 101, kHintId = 102;
constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;
constexpr int kFontPoints = 9;

// A dialog template in memory (DLGTEMPLATE and its DLGITEMTEMPLATEs).
class Template {
 public:
  Template(DWORD style, short width, short height, const std::wstring& title,
           const std::wstring& face, WORD items) {
    alignTo(4);
    add32(style);
    add32(0);  // extended style
    add16(items);
    add16(0), add16(0), add16(static_cast<WORD>(width)), add16(static_cast<WORD>(height));
    add16(0), add16(0);  // no menu, the standard dialog class
    addText(title);
    add16(kFontPoints);
    addText(face);
  }
  void item(WORD id, WORD windowClass, DWORD style, short x, short y, short w, short h,
            const std::wstring& caption) {
    alignTo(4);
    add32(style | WS_CHILD | WS_VISIBLE);
    add32(0);
    add16(static_cast<WORD>(x)), add16(static_cast<WORD>(y)), add16(static_cast<WORD>(w)),
        add16(static_cast<WORD>(h));
    add16(id);
    add16(0xFFFF), add16(windowClass);
    addText(caption);
    add16(0);  // no creation data
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void add16(WORD w) { words_.push_back(w); }
  void add32(DWORD d) {
    add16(LOWORD(d));
    add16(HIWORD(d));
  }
  void addText(const std::wstring& s) {
    for (wchar_t c : s) add16(static_cast<WORD>(c));
    add16(0);
  }
  void alignTo(std::size_t bytes) {
    while ((words_.size() * sizeof(WORD)) % bytes) add16(0);
  }
  std::vector<WORD> words_;
};

struct Prompt {
  std::wstring initial;
  int imeMode = 0;
  FieldKind kind = FieldKind::Text;
  std::string openingHint;
  std::wstring accepted;
  bool fitting = false;
  RefusalHint hint;
  std::wstring shownHint;
  std::optional<text::Text> answer;

  // The dialog's messages (window_procedure.h).
  INT_PTR handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

// The hint for a debugger (and the tests), in ASCII: the UTF-16 units
// outside it as \uXXXX, '"' and '\\' escaped, as a JSON string holds them.
std::string forDebugger(const std::wstring& w) {
  std::string out;
  for (const wchar_t c : w) {
    if (c == L'"' || c == L'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

// The one place where the prompt's hint line changes; a refusal made now is
// news even when the line says the same as before.
void showHint(HWND dialog, Prompt& p, bool refusedNow) {
  std::wstring hint = wideOfUtf8(p.hint.text());
  if (hint == p.shownHint && !refusedNow) return;
  presentHint(GetDlgItem(dialog, kFieldId), GetDlgItem(dialog, kHintId), hint, refusedNow);
  if (hint != p.shownHint) OutputDebugStringA(("prompt hint: " + forDebugger(hint) + "\n").c_str());
  p.shownHint = std::move(hint);
}

// The edit control's UTF-16 as the shared rule takes it (wchar_t is 16 bits
// on Windows), and back.
std::u16string_view units(const std::wstring& w) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return {reinterpret_cast<const char16_t*>(w.data()), w.size()};
}
std::wstring fromUnits(std::u16string_view s) {
  return {reinterpret_cast<const wchar_t*>(s.data()), s.size()};
}

std::wstring windowText(HWND w) {
  std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  s.resize(static_cast<std::size_t>(GetWindowTextW(w, s.data(), static_cast<int>(s.size()))));
  return s;
}

// Every change of the field passes here.
void fitFieldOf(HWND dialog, Prompt& p) {
  if (p.fitting) return;
  HWND field = GetDlgItem(dialog, kFieldId);
  const std::wstring after = windowText(field);
  if (after == p.accepted) return;
  DWORD selectionEnd = 0;
  SendMessageW(field, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  FieldFit fit = fitField(units(p.accepted), units(after), selectionEnd, p.kind);
  std::wstring kept = fromUnits(fit.text);
  if (kept != after) {
    p.fitting = true;
    SetWindowTextW(field, kept.c_str());
    SendMessageW(field, EM_SETSEL, fit.cursor, static_cast<LPARAM>(fit.cursor));
    p.fitting = false;
  }
  p.accepted = std::move(kept);
  const bool refused = !fit.hint.empty();
  p.hint.edited(std::move(fit.hint), RefusalHint::Clock::now());
  showHint(dialog, p, refused);
}

// The edit control's own procedure, kept while the field's is in front.
constexpr wchar_t kEditProcProperty[] = L"zorvane.editProc";

// A one-line edit control pastes only up to the first line break and says
// nothing of the rest. The field pastes all of it, so that fitField takes
// the first line and the hint line says that the others were left.
LRESULT CALLBACK fieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto editProc = reinterpret_cast<WNDPROC>(GetPropW(field, kEditProcProperty));
  if (message == WM_PASTE && OpenClipboard(field)) {
    std::wstring pasted;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
        pasted.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
    return 0;
  }
  if (message == WM_NCDESTROY) RemovePropW(field, kEditProcProperty);
  return CallWindowProcW(editProc, field, message, wParam, lParam);
}

INT_PTR Prompt::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Prompt* p = this;
  switch (message) {
    case WM_INITDIALOG: {
      HWND field = GetDlgItem(dialog, kFieldId);
      SetPropW(field, kEditProcProperty,
               reinterpret_cast<HANDLE>(
                   SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fieldProc))));
      p->fitting = true;
      SetWindowTextW(field, p->initial.c_str());
      p->fitting = false;
      p->accepted = p->initial;
      // Why the prompt opened again, until it has been read.
      if (!p->openingHint.empty()) {
        p->hint.refused(p->openingHint, RefusalHint::Clock::now());
        showHint(dialog, *p, false);
      }
      if (p->imeMode != 0) {
        if (HIMC context = ImmGetContext(field)) {
          ImmSetOpenStatus(context, p->imeMode == ime::kOpen);
          // For a debugger (and the tests), which cannot see the input method.
          OutputDebugStringA(ImmGetOpenStatus(context) ? "prompt field: input method open\n"
                                                       : "prompt field: input method closed\n");
          ImmReleaseContext(field, context);
        } else {
          OutputDebugStringA("prompt field: no input-method context\n");
        }
      }
      SetFocus(field);
      SendMessageW(field, EM_SETSEL, 0, -1);
      return FALSE;  // the focus is set
    }
    case WM_DESTROY:
      forgetAnnotations(GetDlgItem(dialog, kFieldId));
      forgetAnnotations(GetDlgItem(dialog, kHintId));
      return FALSE;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kHintId)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0xB0, 0x00, 0x00));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_3DFACE));
      }
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kFieldId && HIWORD(wParam) == EN_CHANGE) {
        fitFieldOf(dialog, *p);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        text::Encoding answer = textOf(windowText(GetDlgItem(dialog, kFieldId)));
        // Every character passed fitField, which lets only those of the code
        // page in; a refusal here would be a fault, and nothing is made up.
        if (answer.ok()) p->answer = std::move(answer.text);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

std::optional<text::Text> runInputDialog(HWND owner, const std::wstring& title,
                                         const std::wstring& prompt, const std::wstring& initial,
                                         int imeMode, FieldKind kind,
                                         const std::string& openingHint, bool& failed) {
  std::wstring face = faceFor("ＭＳ Ｐゴシック");
  if (face.empty()) face = L"MS Shell Dlg";
  Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 260, 86,
             title, face, 5);
  t.item(kPromptId, kStaticClass, SS_LEFT | SS_NOPREFIX, 7, 7, 246, 10, prompt);
  t.item(kFieldId, kEditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 246, 13, L"");
  // Two lines: a refusal and a full field may be named at once.
  t.item(kHintId, kStaticClass, SS_LEFT | SS_NOPREFIX, 7, 37, 246, 20, L"");
  t.item(IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 145, 64, 52, 15, L"OK");
  t.item(IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 201, 64, 52, 15, L"ｷｬﾝｾﾙ");

  Prompt p;
  p.initial = initial;
  p.imeMode = imeMode;
  p.kind = kind;
  p.openingHint = openingHint;
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner, dialogProcedure<Prompt>,
                              reinterpret_cast<LPARAM>(&p));
  failed = result == -1 || result == 0;
  if (result != IDOK) return std::nullopt;
  return p.answer;
}

}  // namespace forms::win32
