// SPDX-License-Identifier: MIT
// The measures of a form that follow from its description, for every
// toolkit: the client area its controls need, and how much of a control's
// width its caption may take before it is drawn narrower.
//
//   WindowDescription (outer size) --minus the frame it was laid out in--> minimum client size
//   ControlKind --captionMargin--> the room the caption leaves, 96 dots per inch
#pragma once

#include "toolkit/form_description.h"

namespace forms {

struct ClientSize {
  int width = 0, height = 0;
  friend bool operator==(ClientSize, ClientSize) = default;
};

// The frame of the desktop the forms were laid out on, round the client
// area of the described outer size: 6-pixel sizing borders and a caption bar
// of 33 pixels with its border.
inline constexpr int kLaidOutSideBorder = 6, kLaidOutTopBorder = 33;

// The client area the controls need, at 96 dots per inch: what that frame
// leaves of the described outer size. A toolkit never makes it smaller.
ClientSize minimumClientSize(const WindowDescription& window);

// How much narrower than the control its caption must be, at 96 dots per
// inch: a push button's borders, an option button's or check box's indicator
// and the gap after it, a frame's indent, a static text's edge.
int captionMargin(ControlKind kind);

// A caption that does not fit is drawn narrower, down to this percentage of
// its width; narrower would not be read easily.
inline constexpr int kMinCaptionStretch = 75;

// Whether a caption that needs `stretch` percent of its width to fit is
// drawn narrower (as far as kMinCaptionStretch): always on a button; on a
// static text only when that is enough, since it can wrap instead.
bool narrowsCaption(ControlKind kind, int stretch);

}  // namespace forms
