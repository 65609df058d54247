// SPDX-License-Identifier: MIT
// The desktop services' log: what they pass over silently (a keeper not found
// or refusing, an input method refusing, a handler's refusal), told only when
// asked for, e.g. QT_LOGGING_RULES="zorvane.*=true" zorvane
#pragma once

#include <QLoggingCategory>

namespace desktop {

Q_DECLARE_LOGGING_CATEGORY(logClipboard)    // zorvane.clipboard
Q_DECLARE_LOGGING_CATEGORY(logInputMethod)  // zorvane.inputmethod
Q_DECLARE_LOGGING_CATEGORY(logWebAddress)   // zorvane.webaddress

}  // namespace desktop
