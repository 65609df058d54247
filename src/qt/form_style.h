// SPDX-License-Identifier: MIT
// The look of a form's controls: a classic desktop form's small marks and
// tight margins, over Qt's Fusion style, and captions fitted to their
// rectangles.
#pragma once

#include <QString>

#include "toolkit/form_description.h"

class QStyle;
class QWidget;

namespace forms {

// The one style object that every control of a form shares.
QStyle* formStyle();

// The substitute faces are wider than the ones the forms were drawn with, so
// a caption that does not fit its control of that kind is drawn narrower
// (toolkit/form_geometry.h), by the form style, rather than cut off. Call it
// again when the caption changes.
void fitCaption(QWidget* control, const QString& caption, ControlKind kind);

}  // namespace forms
