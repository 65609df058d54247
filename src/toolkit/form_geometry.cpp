// SPDX-License-Identifier: MIT
#include "toolkit/form_geometry.h"

namespace forms {

// Derives layout measures by fixed arithmetic from a window's outer size and a control's kind. An
// outer size of 412 by 339 leaves a client area of 400 by 300.
ClientSize minimumClientSize(const WindowDescription& window) {
  return {window.width - 2 * kLaidOutSideBorder,
          window.height - kLaidOutTopBorder - kLaidOutSideBorder};
}

int captionMargin(ControlKind kind) {
  constexpr int kButtonBorders = 8, kIndicator = 13, kIndicatorGap = 4, kEdge = 2,
                kFrameIndent = 16;
  switch (kind) {
    case ControlKind::CommandButton: return kButtonBorders;
    case ControlKind::OptionButton:
    // Both kinds give 13 + 4 + 2 = 19.
    case ControlKind::CheckBox: return kIndicator + kIndicatorGap + kEdge;
    case ControlKind::GroupFrame: return kFrameIndent;
    case ControlKind::StaticText: return kEdge;
  }
  return 0;
}

bool narrowsCaption(ControlKind kind, int stretch) {
  // A static text is narrowed at 75 percent but not at 74.
  return kind != ControlKind::StaticText || stretch >= kMinCaptionStretch;
}

}  // namespace forms
