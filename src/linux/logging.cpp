// SPDX-License-Identifier: MIT
#include "linux/logging.h"

namespace desktop {

// Info and debug are off unless the logging rules turn them on; the services
// log nothing above info, so by default they say nothing at all.
Q_LOGGING_CATEGORY(logClipboard, "zorvane.clipboard", QtWarningMsg)
Q_LOGGING_CATEGORY(logInputMethod, "zorvane.inputmethod", QtWarningMsg)
Q_LOGGING_CATEGORY(logWebAddress, "zorvane.webaddress", QtWarningMsg)

}  // namespace desktop
