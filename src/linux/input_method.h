// SPDX-License-Identifier: MIT
// The Japanese input method of the prompts: the SetImeMode operation.
//
//   setMode(open|closed) --remembered--> next prompt's field
//        |                                  |  answers Qt whether it takes an
//        |                                  |  input method (closed: no, so
//        |                                  v  keys reach it directly)
//        +--> the desktop's framework (input_method_framework.h), where a
//             program may switch it:
//             fcitx5: its controller on the session bus, on or off now,
//                     and again once fcitx5 has the focused field's input
//                     context (fcitx5_contexts.h), the field taking the focus
//                     once more when fcitx5 has dropped the context's;
//             IBus: the mode of its one engine (ibus_input_mode.h), now;
//             any other: named in the log, nothing switched.
//
// fcitx5 keeps its on/off state per window, and a prompt is a new window
// whose input context fcitx5 learns of only after the focus has moved there
// (its Qt front end creates it 100 to 150 ms later, more on a busy machine),
// so the switch is repeated for the field once fcitx5 lists the field's
// context as the focused one. Keys typed before that reach the field
// directly: that is the front end's, for every new window of every program.
// IBus moves its engine, and the engine's mode with it, to whichever field
// has the focus, so switching it before the prompt opens is enough.
//
// Nothing here touches a bus before the first setMode; every call is bounded
// by a timeout, and the repeated switch blocks nothing (its questions and
// its switch are sent without waiting).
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
  // program can switch is no error (it is told in the zorvane.inputmethod
  // log); false only when a framework is there and refuses (and for a mode
  // that isMode rejects).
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
  bool switchFcitx5(int mode);
  bool switchIBus(int mode);

  int mode_ = 0;
  // The last setMode switched a framework that keeps its state per window,
  // so the next prompt's field is switched again once it has the focus.
  bool followFocus_ = false;
};

}  // namespace desktop
