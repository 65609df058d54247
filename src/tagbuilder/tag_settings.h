// SPDX-License-Identifier: MIT
// The tag builder: the state of the one HTML fragment a run builds, and the
// event procedures that fill it in and compose it.
//
//   mode commands (mode_commands.h)  --> TAG_SETTINGS <-- option groups (option_groups.h)
//   TAG_SETTINGS + style check boxes --> composition (composition.h) --> clipboard
//
// The procedures talk to the window only through forms::Toolkit, so the whole
// folder runs under a scripted toolkit with no window.
#pragma once

#include "text/text.h"
#include "toolkit/toolkit.h"

namespace tagbuilder {

using text::Text;

// Kinds of fragment, as TAG_MODE holds them.
inline constexpr int kTextMode = 0, kImageMode = 1, kLinkMode = 2;

// The whole state of the fragment: empty texts (and TAG_MODE 0) at start,
// never saved. Flags are "on" or empty; MARQUEE_ATTR is exactly "no" for no
// scrolling; attribute texts begin with one space.
struct TagSettings {
  int TAG_MODE = kTextMode;
  Text TAG_TEXT;
  Text LINK_TEXT;
  Text FONT_SIZE;
  Text FONT_COLOR;
  Text MARQUEE_ATTR;
  Text SPEED_ATTR;
  Text CENTER_FLAG;
  Text SHRINK_FLAG;
  Text BREAK_FLAG;
  forms::ControlRef STATUS_LABEL;
};

// The signature every event procedure of the program has.
using EventProcedure = void (*)(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form);

}  // namespace tagbuilder
