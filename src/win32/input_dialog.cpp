// SPDX-License-Identifier: MIT
#include "win32/input_dialog.h"

#include <imm.h>

#include <vector>

#include "toolkit/prompt_field.h"
#include "toolkit/toolkit.h"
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
  std::u32string accepted;
  bool fitting = false;
  std::optional<text::Text> answer;

  // The dialog's messages (window_procedure.h).
  INT_PTR handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

std::u32string codePointsOf(const std::wstring& w) {
  std::u32string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const wchar_t c = w[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
        w[i + 1] <= 0xDFFF) {
      out += 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
             (static_cast<char32_t>(w[i + 1]) - 0xDC00);
      ++i;
    } else {
      out += static_cast<char32_t>(c);
    }
  }
  return out;
}

std::wstring unitsOf(std::u32string_view s) {
  std::wstring out;
  for (char32_t c : s) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (c >> 10));
      out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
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
  const std::wstring now = windowText(field);
  const std::u32string after = codePointsOf(now);
  if (after == p.accepted) return;
  DWORD selectionEnd = 0;
  SendMessageW(field, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  const std::size_t cursor = codePointsOf(now.substr(0, selectionEnd)).size();
  FieldFit fit = fitField(p.accepted, after, cursor);
  if (fit.text != after) {
    p.fitting = true;
    SetWindowTextW(field, unitsOf(fit.text).c_str());
    const auto caret =
        static_cast<WPARAM>(unitsOf(std::u32string_view(fit.text).substr(0, fit.cursor)).size());
    SendMessageW(field, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    p.fitting = false;
  }
  p.accepted = std::move(fit.text);
  SetDlgItemTextW(dialog, kHintId, wideOfUtf8(fit.hint).c_str());
}

INT_PTR Prompt::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Prompt* p = this;
  switch (message) {
    case WM_INITDIALOG: {
      HWND field = GetDlgItem(dialog, kFieldId);
      p->fitting = true;
      SetWindowTextW(field, p->initial.c_str());
      p->fitting = false;
      p->accepted = codePointsOf(p->initial);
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
                                         int imeMode, bool& failed) {
  std::wstring face = faceFor("ＭＳ Ｐゴシック");
  if (face.empty()) face = L"MS Shell Dlg";
  Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 260, 78,
             title, face, 5);
  t.item(kPromptId, kStaticClass, SS_LEFT | SS_NOPREFIX, 7, 7, 246, 10, prompt);
  t.item(kFieldId, kEditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 246, 13, L"");
  t.item(kHintId, kStaticClass, SS_LEFT | SS_NOPREFIX, 7, 37, 246, 10, L"");
  t.item(IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 145, 56, 52, 15, L"OK");
  t.item(IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 201, 56, 52, 15, L"ｷｬﾝｾﾙ");

  Prompt p;
  p.initial = initial;
  p.imeMode = imeMode;
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner, dialogProcedure<Prompt>,
                              reinterpret_cast<LPARAM>(&p));
  failed = result == -1 || result == 0;
  if (result != IDOK) return std::nullopt;
  return p.answer;
}

}  // namespace forms::win32
