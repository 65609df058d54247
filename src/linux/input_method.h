// SPDX-License-Identifier: MIT
// The Japanese input method of the prompts: the SetImeMode operation.
//
//   setMode(open|closed) --remembered--> next prompt's field
//        |                                  |  answers Qt whether it takes an
//        |                                  |  input method (closed: no, so
//        |                                  v  keys reach it directly)
//        +--> desktop framework, where a program may switch it
//             (fcitx5's controller on the session bus): on or off now,
//             and again once the field has the focus
//
// The framework keeps its on/off state per window, and a prompt is a new
// window whose input context the framework learns of only after the focus
// has moved there, so the switch is repeated for the field shortly after it
// gets the focus. Nothing here touches the session bus before the first
// setMode; every call on it is bounded by a short timeout, and the repeated
// switch does not wait for an answer at all.
#pragma once

#include "toolkit/toolkit.h"

class QWidget;

namespace desktop {

class InputMethodControl {
 public:
  // forms::ime::kOpen or forms::ime::kClosed (toolkit.h).
  static bool isMode(int mode);

  // Remembers the mode for the fields of the prompts that follow and switches
  // the desktop's framework to it. A desktop without a framework that a
  // program can switch is no error; false only when a framework is there and
  // refuses (and for a mode that isMode rejects).
  bool setMode(int mode);

  // The mode last set; 0 before the first setMode (the field then takes the
  // input method as the desktop has it and nothing is switched).
  int mode() const { return mode_; }
  // Whether the next prompt's field lets the input method compose text.
  bool japaneseInput() const { return mode_ != forms::ime::kClosed; }

  // Makes `field` follow the mode: each time it gets the keyboard focus the
  // framework is switched for it.
  void follow(QWidget* field) const;

 private:
  int mode_ = 0;
  bool framework_ = false;  // the last setMode found a framework that switched
};

}  // namespace desktop
