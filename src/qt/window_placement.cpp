// SPDX-License-Identifier: MIT
#include "qt/window_placement.h"

#include <algorithm>

namespace forms {

// Shrinks the frame to the available size, then shifts it inside.
QRect keptWithin(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  QRect kept(frame.topLeft(), frame.size().boundedTo(available.size()));
  // In an area 1920 wide starting at 0, a frame 495 wide at 1600 moves to 1919 - 495 + 1 = 1425.
  // The shrinking above keeps clamp's upper bound from falling below its lower one.
  kept.moveLeft(std::clamp(kept.left(), available.left(), available.right() - kept.width() + 1));
  kept.moveTop(std::clamp(kept.top(), available.top(), available.bottom() - kept.height() + 1));
  return kept;
}

}  // namespace forms
