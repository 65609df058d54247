// SPDX-License-Identifier: MIT
// Qt's own texts in Japanese: the captions and labels that Qt's dialogs and
// widgets bring along (the colour chooser's, a field's context menu), from
// Qt's translations as installed with it.
#pragma once

namespace forms {

// Installs Qt's Japanese texts for the rest of the run, the first time a
// dialog needs them (not at start: the main form has none of Qt's texts).
// Without the translations installed Qt's English texts stay.
void useQtJapaneseTexts();

}  // namespace forms
