// SPDX-License-Identifier: MIT
// The mode commands: the three buttons that choose the kind of fragment.
//
//   BUTTON1 (text) / BUTTON3 (image) / BUTTON4 (link)
//     --> reset fields, lock the mode (grey out the mode buttons, enable OK)
//     --> prompts, asked again until the answer is acceptable
//     --> colour chooser (text and link) --> FONT_COLOR "#RRGGBB"
//     --> grey out the groups that do not apply --> status line
#pragma once

#include <cstdint>

#include "tagbuilder/tag_settings.h"
#include "text/text.h"
#include "toolkit/toolkit.h"

namespace tagbuilder {

// Text mode: one text, entered with the input method on, and a colour.
void BUTTON1_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);
// Image mode: a warning about copyright, then the image's address.
void BUTTON3_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);
// Link mode: the address, the link's caption and a colour.
void BUTTON4_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);

// The colour text "#RRGGBB" of a chooser colour (red in the low byte).
Text colourText(std::uint32_t colour);

}  // namespace tagbuilder
