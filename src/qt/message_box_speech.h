// SPDX-License-Identifier: MIT
// How a message box's message reaches a screen reader: said once, with the
// box's title, whichever way the reader gathers a box's text.
//
// The message is the box's accessible description (readers that present an
// alert by its description), and the label that shows it says that it
// describes the box (so that readers gathering a box's loose labels do not
// say it a second time: a label that belongs to something is not loose).
#pragma once

#include <QString>

class QMessageBox;

namespace forms {

// Before the box is shown (its label's interface is made then).
void describeMessage(QMessageBox& box, const QString& message);

}  // namespace forms
