// SPDX-License-Identifier: MIT
// The prompt's hint line as a screen reader hears it. The hint is shown on
// its line and is the field's accessible description; a refusal is also
// announced the moment it happens (announcer.h), however the text arrived:
// typed, pasted, dropped or committed by the input method, since every
// change of the field passes the same check.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace forms {

// `refusedNow`: this edit was refused (in part), so the hint is news even
// when its text is the same as before.
void presentHint(QWidget* field, QLabel* line, const QString& hint, bool refusedNow);

}  // namespace forms
