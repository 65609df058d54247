// SPDX-License-Identifier: MIT
// The client area of a form's window, as assistive technology sees it: an
// object without a widget of its own that holds the accessibility focus
// while the window itself holds the keyboard focus (as a Win32 window's
// client object does) and says the window's words: what to do and the work
// under way (form_speech.h).
//
//   the window takes the keyboard focus (at start, after a dialog, on the
//   Tab after the last tab stop) --> once the event loop comes back, and if
//       the window still has it: the client area's focus event, after the
//       window's own (the window never reports itself focused)
//
// A screen reader whose focus is a frame or a dialog takes each key press
// as the moment to look for the focused object inside it itself. Tab has
// moved the focus by then, so it takes the control it finds as its focus
// without a word, and the control's own focus event brings nothing new
// (Orca 48). With the client area as its focus, the control's focus event
// is a change of focus, said as such. The words are said as the client
// area's own, after the window's name and only once: the window itself
// describes nothing.
#pragma once

#include <QObject>

namespace forms {

class FormWindow;

class ClientArea final : public QObject {
 public:
  explicit ClientArea(FormWindow* form);

  FormWindow* form() const { return form_; }
  // Whether the window itself holds the keyboard focus (no control has it).
  bool hasFocus() const;
  // Tells assistive technology that the focus is on the client area.
  void tellFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormWindow* form_;
};

}  // namespace forms
