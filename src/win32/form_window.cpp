// SPDX-License-Identifier: MIT
#include "win32/form_window.h"

#include <imm.h>

#include <algorithm>

#include "toolkit/focus_cycle.h"
#include "toolkit/form_geometry.h"
#include "toolkit/spoken_form.h"
#include "win32/caption_fit.h"
#include "win32/fonts.h"
#include "win32/wide_text.h"
#include "win32/window_placement.h"
#include "win32/window_procedure.h"

namespace forms::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ZorvaneForm";
constexpr int kFirstControlId = 1000;
// Sent by a control to the form when an accessibility client asks for it.
constexpr UINT kControlAsked = WM_APP + 1;
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;

bool isButtonKind(ControlKind k) {
  return k == ControlKind::CommandButton || k == ControlKind::OptionButton ||
         k == ControlKind::CheckBox;
}

DWORD styleOf(const ControlDescription& d) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  if (d.tabStop) style |= WS_TABSTOP;
  if (d.groupStart) style |= WS_GROUP;
  if (!d.initiallyEnabled) style |= WS_DISABLED;
  switch (d.kind) {
    case ControlKind::CommandButton:
      style |= (d.decoration & kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      break;
    case ControlKind::OptionButton: style |= BS_RADIOBUTTON; break;
    case ControlKind::CheckBox: style |= BS_AUTOCHECKBOX; break;
    case ControlKind::GroupFrame: style |= BS_GROUPBOX; break;
    case ControlKind::StaticText:
      style |= SS_NOTIFY | SS_NOPREFIX | (d.alignment == Alignment::Centered ? SS_CENTER : SS_LEFT);
      if (d.decoration & kThinBorder) style |= WS_BORDER;
      break;
  }
  return style;
}

// Each control's own procedure (its class's), but that an accessibility
// client's question is passed on to the form first: the form's descriptions
// are set on demand (on_demand_descriptions.h).
LRESULT CALLBACK controlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT) SendMessageW(GetParent(control), kControlAsked, 0, 0);
  const auto own = reinterpret_cast<WNDPROC>(GetClassLongPtrW(control, GCLP_WNDPROC));
  return CallWindowProcW(own, control, message, wParam, lParam);
}

template <typename F>
F systemFunction(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

UINT dpiOf(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = systemFunction<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && hwnd) {
    if (const UINT dpi = getDpiForWindow(hwnd)) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

FormWindow::FormWindow(const FormDescription& description, RaiseEvent raise)
    : description_(description), raise_(std::move(raise)) {}

FormWindow::~FormWindow() {
  // The window goes first; the fonts, brushes and icons it used after it.
  if (hwnd_) DestroyWindow(hwnd_);
  // The class holds this form's icons and brush: a later form registers anew.
  UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

bool FormWindow::create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const WindowDescription& w = description_.window;
  background_.reset(CreateSolidBrush(colorRef(w.background)));

  // The icons are the class's, so that the window system takes them up once,
  // as the window is made, rather than again for each WM_SETICON.
  if (const int icon = w.iconImage) {
    const auto load = [&](int width, int height) {
      return OwnedIcon(static_cast<HICON>(
          LoadImageW(instance, MAKEINTRESOURCEW(icon), IMAGE_ICON, width, height, 0)));
    };
    bigIcon_ = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    smallIcon_ = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProcedure<FormWindow>;
  wc.hInstance = instance;
  wc.hIcon = bigIcon_.get();
  wc.hIconSm = smallIcon_.get();
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  wc.hbrBackground = background_.get();
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  hwnd_ = CreateWindowExW(0, kClassName, wideOfUtf8(w.caption).c_str(), kWindowStyle, w.x, w.y,
                          w.width, w.height, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  // The controls are made at the monitor's DPI, so that none is moved again
  // before the window shows.
  dpi_ = dpiOf(hwnd_);
  // The form takes no typing: the input method stays off on it and its controls.
  ImmAssociateContext(hwnd_, nullptr);
  DeleteMenu(GetSystemMenu(hwnd_, FALSE), SC_MAXIMIZE, MF_BYCOMMAND);

  const std::size_t n = description_.controls.size();
  controls_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ControlDescription& d = description_.controls[i];
    HWND c = CreateWindowExW(
        0, d.kind == ControlKind::StaticText ? L"STATIC" : L"BUTTON", wideOfUtf8(d.caption).c_str(),
        styleOf(d), scaled(d.x), scaled(d.y), scaled(d.width), scaled(d.height), hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance, nullptr);
    if (!c) return false;
    SetWindowLongPtrW(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProcedure));
    // Buttons are made unchecked.
    if ((d.kind == ControlKind::OptionButton || d.kind == ControlKind::CheckBox) && d.initiallyOn) {
      SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
    }
    controls_.push_back(c);
  }

  // Earlier controls lie over later ones, so each frame lies behind its
  // buttons. The system puts each new child below its elder siblings (the
  // dialog manager relies on it), which is that order already; were the
  // first control not on top, the controls are put in order one by one.
  if (n > 0 && GetWindow(hwnd_, GW_CHILD) != controls_.front()) {
    for (HWND control : controls_) {
      SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }

  runs_ = OptionRuns(description_.controls);

  applyDpi(dpi_, nullptr);
  describe();
  return true;
}

namespace {

// The live form as the shared rules of what is said read it.
class Win32FormView final : public FormView {
 public:
  explicit Win32FormView(const FormWindow& form) : form_(form) {}
  std::string captionOf(std::size_t i) const override { return utf8OfWide(form_.caption(i)); }
  bool isEnabled(std::size_t i) const override { return IsWindowEnabled(form_.control(i)) != 0; }

 private:
  const FormWindow& form_;
};

}  // namespace

void FormWindow::describe() {
  const Win32FormView view(*this);
  descriptions_.set(hwnd_, wideOfUtf8(windowDescription(description_, view)));
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    descriptions_.set(controls_[i], wideOfUtf8(unavailableNote(description_, view, i)));
  }
}

void FormWindow::show(int showCommand) {
  // The maximised state is not offered; the launcher's other requests stand.
  if (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_MAXIMIZE) showCommand = SW_SHOWNORMAL;
  ShowWindow(hwnd_, showCommand);
  // Focus rectangles show from the start, not only after the first key.
  SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  UpdateWindow(hwnd_);
  // The input method stays off on the controls too. Nothing reaches them
  // before the messages are read, so this waits until the window shows.
  for (HWND control : controls_) ImmAssociateContext(control, nullptr);
  if (GetActiveWindow() == hwnd_) SetFocus(hwnd_);
}

int FormWindow::scaled(int pixels) const {
  return MulDiv(pixels, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

SIZE FormWindow::frameSize(UINT dpi) const {
  using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = systemFunction<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, 0, 0};
  if (!adjustForDpi || !adjustForDpi(&r, kWindowStyle, FALSE, 0, dpi)) {
    AdjustWindowRectEx(&r, kWindowStyle, FALSE, 0);
  }
  return {r.right - r.left, r.bottom - r.top};
}

void FormWindow::applyDpi(UINT dpi, const RECT* suggested) {
  // Control rectangles are pixels at 96 dots per inch, scaled to the
  // monitor's (they are made so, and moved when it changes); fonts are sized
  // in points at its DPI.
  const bool moved = dpi != dpi_;
  dpi_ = dpi;
  fonts_.resize(controls_.size());
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const ControlDescription& d = description_.controls[i];
    if (moved) {
      SetWindowPos(controls_[i], nullptr, scaled(d.x), scaled(d.y), scaled(d.width),
                   scaled(d.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    fitFont(i, caption(i));
  }

  // The largest client area: 80 × 24 character cells of the form font.
  const WindowDescription& w = description_.window;
  const OwnedFont formFont(createFontOfHeight(w.fontFace, scaled(w.fontPixelHeight)));
  const SIZE dot = textExtent(formFont.get(), L".");
  const TEXTMETRICW tm = textMetrics(formFont.get());
  largestClient_ = {80 * dot.cx, 24 * (tm.tmHeight + tm.tmExternalLeading)};

  // The outer size is stored; frames differ between systems, so the client
  // area is what this system's frame leaves of it, never less than the
  // controls need and never more than the largest size.
  const SIZE frame = frameSize(dpi_);
  const ClientSize least = minimumClientSize(w);
  const int clientWidth = std::min<int>(
      std::max<int>(scaled(w.width) - frame.cx, scaled(least.width)), largestClient_.cx);
  const int clientHeight = std::min<int>(
      std::max<int>(scaled(w.height) - frame.cy, scaled(least.height)), largestClient_.cy);
  if (suggested) {
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, clientWidth + frame.cx,
                 clientHeight + frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // Where the description places it, kept within the monitor's work area.
    const RECT kept = keptOnMonitor(
        hwnd_, {w.x, w.y, w.x + clientWidth + frame.cx, w.y + clientHeight + frame.cy});
    // Made there already, as a rule: then it is not moved again.
    RECT now{};
    if (!GetWindowRect(hwnd_, &now) || !EqualRect(&now, &kept)) {
      SetWindowPos(hwnd_, nullptr, kept.left, kept.top, kept.right - kept.left,
                   kept.bottom - kept.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT FormWindow::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: hwnd_ = hwnd; break;
    case WM_COMMAND:
      if (lParam) {
        if (const auto index = indexOf(reinterpret_cast<HWND>(lParam))) {
          onCommand(*index, HIWORD(wParam));
        }
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return colorsFor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ACTIVATE:
      // Whenever the window becomes active, at start and after every dialog,
      // the focus is on the window itself.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd_);
      return 0;
    case WM_CHAR:
      if (wParam == 3 && onBreak_) onBreak_();  // Ctrl+C on the window itself
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (largestClient_.cx > 0) {
        const SIZE frame = frameSize(dpi_);
        info->ptMaxTrackSize = {largestClient_.cx + frame.cx, largestClient_.cy + frame.cy};
        info->ptMaxSize = info->ptMaxTrackSize;
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
      break;
    case WM_DPICHANGED: applyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_CLOSE:
      // No query: the window closes at once.
      DestroyWindow(hwnd_);
      return 0;
    case WM_GETOBJECT:
      // The descriptions are set before any client's question is answered
      // (not once the window is going: they have been forgotten then).
      if (!closed_) descriptions_.asked();
      break;
    case kControlAsked:
      if (!closed_) descriptions_.asked();
      return 0;
    case WM_DESTROY:
      closed_ = true;
      descriptions_.forget();
      return 0;
    case WM_NCDESTROY:
      hwnd_ = nullptr;
      controls_.assign(controls_.size(), nullptr);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

std::optional<std::size_t> FormWindow::indexOf(HWND control) const {
  const auto it = std::find(controls_.begin(), controls_.end(), control);
  if (!control || it == controls_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - controls_.begin());
}

void FormWindow::onCommand(std::size_t index, WORD code) {
  switch (description_.controls[index].kind) {
    case ControlKind::OptionButton:
      // A radio button that the Tab key reaches reports a click of its own;
      // only the user's clicks count. The second press of a double click is a
      // click too, as on the other buttons.
      if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && !movingFocus_) {
        selectOption(index);
        raise_(index, EventKind::On);
      }
      break;
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
      if (code == BN_CLICKED) raise_(index, EventKind::On);
      break;
    case ControlKind::StaticText:
      if (code == STN_CLICKED) raise_(index, EventKind::Click);
      if (code == STN_DBLCLK) raise_(index, EventKind::DblClick);
      break;
    case ControlKind::GroupFrame: break;
  }
}

LRESULT FormWindow::colorsFor(HDC dc, HWND control) {
  const auto index = indexOf(control);
  if (!index)
    return DefWindowProcW(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  const ControlDescription& d = description_.controls[*index];
  // Command buttons keep the system's button colours.
  if (!d.textColor && !d.background) {
    return DefWindowProcW(hwnd_,
                          d.kind == ControlKind::CommandButton ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC,
                          reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  }
  const Rgb background = d.background.value_or(description_.window.background);
  if (d.textColor) SetTextColor(dc, colorRef(*d.textColor));
  SetBkColor(dc, colorRef(background));
  SetBkMode(dc, OPAQUE);
  return reinterpret_cast<LRESULT>(brushes_.brushOf(background));
}

void FormWindow::selectOption(std::size_t index) {
  for (std::size_t i = runs_.startOf(index); i < runs_.endOf(index); ++i) {
    if (description_.controls[i].kind != ControlKind::OptionButton) continue;
    SendMessageW(controls_[i], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

int FormWindow::checkState(std::size_t index) const {
  const ControlKind k = description_.controls[index].kind;
  if (k != ControlKind::CheckBox && k != ControlKind::OptionButton) return 0;
  return SendMessageW(controls_[index], BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void FormWindow::setCaption(std::size_t index, const std::wstring& caption) {
  fitFont(index, caption);
  SetWindowTextW(controls_[index], caption.c_str());
  describe();
}

void FormWindow::fitFont(std::size_t index, const std::wstring& caption) {
  OwnedFont font = fittedFont(description_.controls[index], caption, dpi_);
  // Redrawn at once only when there is something to see.
  SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()),
               IsWindowVisible(hwnd_));
  fonts_[index] = std::move(font);  // the control's old font goes once it has the new one
}

std::wstring FormWindow::caption(std::size_t index) const {
  std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(controls_[index])) + 1, L'\0');
  s.resize(static_cast<std::size_t>(
      GetWindowTextW(controls_[index], s.data(), static_cast<int>(s.size()))));
  return s;
}

void FormWindow::setEnabled(std::size_t index, bool enabled) {
  // A control that loses its enabled state while it has the focus hands the
  // focus to the window itself.
  if (!enabled && GetFocus() == controls_[index]) SetFocus(hwnd_);
  EnableWindow(controls_[index], enabled);
  describe();
}

void FormWindow::moveFocus(bool forward) {
  // The cycle (toolkit/focus_cycle.h): the enabled tab stops in table order,
  // then the window itself.
  const auto target = nextTabStop(description_.controls, indexOf(GetFocus()), forward,
                                  [this](std::size_t i) { return IsWindowEnabled(controls_[i]); });
  movingFocus_ = true;
  SetFocus(target ? controls_[*target] : hwnd_);
  movingFocus_ = false;
}

bool FormWindow::preTranslate(MSG& m) {
  if (!hwnd_ || closed_) return false;
  const bool onWindow = m.hwnd == hwnd_;
  const auto index = onWindow ? std::nullopt : indexOf(m.hwnd);
  if (!onWindow && !index) return false;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (m.wParam == VK_TAB) {
        if (m.message == WM_KEYDOWN && !GetCapture()) moveFocus(GetKeyState(VK_SHIFT) >= 0);
        return true;
      }
      // Keys on the window itself become characters (Ctrl+C is the break).
      if (onWindow) return false;
      if (isButtonKind(description_.controls[*index].kind) &&
          (m.wParam == VK_SPACE || m.wParam == VK_RETURN)) {
        // Shown pressed while the key is down, clicked when it is released;
        // a held key does not repeat. Enter acts as Space does.
        if (m.message == WM_KEYDOWN && (m.lParam & (1L << 30))) return true;
        MSG asSpace = m;
        asSpace.wParam = VK_SPACE;
        DispatchMessageW(&asSpace);
        return true;
      }
      return true;  // no other key does anything to a control
    case WM_CHAR:
    case WM_DEADCHAR: return !onWindow;
    default: return false;
  }
}

}  // namespace forms::win32
