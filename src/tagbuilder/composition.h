// SPDX-License-Identifier: MIT
// The OK command: the settings and the style check boxes become one HTML
// fragment, which goes to the clipboard; then the run ends.
//
//   TAG_SETTINGS + CHECK1..CHECK4 --composeFragment--> TAG_TEXT --> clipboard
#pragma once

#include <array>

#include "tagbuilder/tag_settings.h"
#include "text/text.h"
#include "toolkit/toolkit.h"

namespace tagbuilder {

// The fragment for these settings. `checks` holds the GetCheck states of
// CHECK1 to CHECK4; only 1 applies a style, and image mode ignores them.
// Entered texts go in as they are, with no escaping.
Text composeFragment(const TagSettings& tag, const std::array<int, 4>& checks);

// BUTTON6 ("ＯＫ"): reads the check boxes (text and link mode), stores the
// fragment in TAG_TEXT, puts it on the clipboard, reports it and ends the run.
void BUTTON6_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);

}  // namespace tagbuilder
