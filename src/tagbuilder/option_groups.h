// SPDX-License-Identifier: MIT
// The option groups: one event procedure per group of option buttons. Each
// asks the form which button of its group is selected and stores that
// button's value in one field of TAG_SETTINGS.
//
//   click --> SelectedOption(first button of the group) --> last digits
//         --> index in the group --> value table --> field
//
// The index is the button's number minus the group's first number; an index
// outside the table (no button selected gives a negative one) takes the
// table's last row.
#pragma once

#include "tagbuilder/tag_settings.h"
#include "toolkit/toolkit.h"

namespace tagbuilder {

// Font size, RADIO1..RADIO9 --> FONT_SIZE "-1".."7".
void RADIO_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);
// Scrolling, RADIO10..RADIO16 --> MARQUEE_ATTR; also enables the speed group
// and disables the placement group while scrolling is on, and the reverse
// while it is off, clearing the field of the group it disables.
void RADIOS_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);
// Scrolling speed, RADIO17..RADIO19 --> SPEED_ATTR.
void RADIOP_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);
// Placement, RADIO20/RADIO21 --> CENTER_FLAG.
void RADIOC_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);
// Image shrinking, RADIO22/RADIO23 --> SHRINK_FLAG.
void RADIOG_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);
// Line break, RADIO24/RADIO25 --> BREAK_FLAG.
void RADIOB_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);

}  // namespace tagbuilder
