// SPDX-License-Identifier: MIT
// Message boxes: the ShowMessage operation, and the boxes in which the
// toolkit reports a run-time error, a break or a failed start.
//
// The box is Qt's QMessageBox with the buttons and captions of a Japanese
// desktop set explicitly, so that it reads the same whether or not Qt's own
// translations are installed.
#pragma once

#include <QString>

class QWidget;

namespace forms {

// What showMessage returns for a buttons or icon code outside 0..5 / 0..4.
// No box is shown then; the toolkit makes it error 5.
inline constexpr int kBadMessageCode = -1;

// Shows a modal box owned by `owner` (window-modal to it; null: modal to the
// whole program) and returns the result code of the button chosen (results::
// in toolkit.h). Escape and the close box choose Cancel where the box has
// it, otherwise its escape button: OK in an OK box, Abort in Abort/Retry/
// Ignore, No in Yes/No. Enter chooses the default button, which is the first.
// The message is shown as plain text.
int showMessage(QWidget* owner, const QString& caption, const QString& message, int buttonsCode,
                int iconCode);

}  // namespace forms
