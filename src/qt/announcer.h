// SPDX-License-Identifier: MIT
// Says a sentence to a screen reader now, without moving the focus: a
// refusal in a prompt, the options a click made unavailable.
//
//   announce(widget, text) --> Qt 6.8 and later: an announcement event of the
//                              widget (AT-SPI object:announcement)
//                          --> before: a notification of the widget's window,
//                              shown anew with the text (AT-SPI
//                              object:state-changed:showing on a notification,
//                              which screen readers speak as it appears)
//
// Earlier Qt sends the new value of a changed description as an object
// reference instead of the text, so screen readers cannot speak such a
// change; the notification is what Orca 43 says.
#pragma once

#include <QString>

class QWidget;

namespace forms {

enum class Urgency { Polite, Assertive };

void announce(QWidget* source, const QString& text, Urgency urgency);

}  // namespace forms
