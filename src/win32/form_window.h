// SPDX-License-Identifier: MIT
// The window of a form on Win32, built once from its description, and its
// controls: real BUTTON and STATIC windows. It turns user actions into raised
// events and keeps the form's own rules: option groups, drawing order,
// colours (brush_cache.h), captions fitted to their controls
// (caption_fit.h), the keyboard and the Tab cycle (toolkit/focus_cycle.h).
//
//   BN_CLICKED (button, option button, check box)  --> _ON
//   STN_CLICKED / STN_DBLCLK (static text, SS_NOTIFY) --> _CLICK / _DBLCLICK
//   WM_CHAR Ctrl+C on the window itself --> break request
//   WM_CLOSE --> the window is destroyed at once; closedByUser()
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/event_queue.h"
#include "toolkit/form_description.h"
#include "toolkit/option_runs.h"
#include "win32/brush_cache.h"
#include "win32/gdi_objects.h"
#include "win32/on_demand_descriptions.h"

namespace forms::win32 {

class FormWindow {
 public:
  using RaiseEvent = std::function<void(std::size_t control, EventKind kind)>;

  FormWindow(const FormDescription& description, RaiseEvent raise);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Makes the window and its controls, still hidden. False when Windows
  // refuses one of them.
  bool create();
  // Shows the window in `showCommand` (SW_...) and paints it at once, with
  // the focus on the window itself.
  void show(int showCommand);

  HWND handle() const { return hwnd_; }
  std::size_t controlCount() const { return controls_.size(); }
  HWND control(std::size_t index) const { return controls_[index]; }
  const ControlDescription& descriptionOf(std::size_t index) const {
    return description_.controls[index];
  }
  int checkState(std::size_t index) const;
  void setCaption(std::size_t index, const std::wstring& caption);
  std::wstring caption(std::size_t index) const;
  void setEnabled(std::size_t index, bool enabled);

  void setOnBreak(std::function<void()> onBreak) { onBreak_ = std::move(onBreak); }
  bool closedByUser() const { return closed_; }
  UINT dpi() const { return dpi_; }
  // What screen readers are told of the window and its controls.
  const OnDemandDescriptions& descriptions() const { return descriptions_; }

  // The form's keyboard rules, applied to a message before it is dispatched:
  // true when the message was consumed here.
  bool preTranslate(MSG& message);

  // The window's messages (window_procedure.h).
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::optional<std::size_t> indexOf(HWND control) const;
  void onCommand(std::size_t index, WORD code);
  LRESULT colorsFor(HDC dc, HWND control);
  void selectOption(std::size_t index);
  void moveFocus(bool forward);
  void applyDpi(UINT dpi, const RECT* suggested);
  // Gives the control its font, narrowed where the caption would not fit
  // (caption_fit.h).
  void fitFont(std::size_t index, const std::wstring& caption);
  SIZE frameSize(UINT dpi) const;
  int scaled(int pixels) const;
  // What screen readers are told of the window and its greyed controls
  // (toolkit/spoken_form.h), set again after every change; handed over once
  // a client asks (WM_GETOBJECT on the window or a control).
  void describe();

  FormDescription description_;
  RaiseEvent raise_;
  HWND hwnd_ = nullptr;
  std::vector<HWND> controls_;
  std::vector<OwnedFont> fonts_;
  BrushCache brushes_;
  OwnedBrush background_;
  OwnedIcon bigIcon_, smallIcon_;
  OptionRuns runs_;
  OnDemandDescriptions descriptions_;
  SIZE largestClient_{};
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  bool movingFocus_ = false;
  bool closed_ = false;
  std::function<void()> onBreak_;
};

// The DPI of a window (96 where the system cannot tell per window).
UINT dpiOf(HWND hwnd);

}  // namespace forms::win32
