// SPDX-License-Identifier: MIT
#include "toolkit/window_placement.h"

#include <algorithm>

namespace forms {

ScreenRect keptWithin(const ScreenRect& frame, const ScreenRect& available) {
  if (available.empty()) return frame;
  // Shrinking comes first: it keeps the upper bounds below from falling under the lower ones,
  // which std::clamp requires. In an area 0 to 1920 wide, a 400-wide frame at 1800 moves to 1520.
  ScreenRect kept{frame.x, frame.y, std::min(frame.width, available.width),
                  std::min(frame.height, available.height)};
  kept.x = std::clamp(kept.x, available.x, available.x + available.width - kept.width);
  kept.y = std::clamp(kept.y, available.y, available.y + available.height - kept.height);
  return kept;
}

}  // namespace forms
