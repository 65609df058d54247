// SPDX-License-Identifier: MIT
// Where a form's window goes on the screen: at the place its description
// gives, unless that would put part of it outside the screen's available
// area (the screen, or on Windows the monitor's work area, less its panels
// and task bar). Then it moves just enough to lie within, and where it is
// larger than the area it is made smaller, like a window the user has made
// smaller, so that its title bar and its top left corner stay reachable.
// Both toolkits place the form by this rule, in the screen's own units
// (logical pixels on Qt, physical ones on Windows).
#pragma once

namespace forms {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(const ScreenRect& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
  }
};

// `frame` is the window's outer rectangle, frame and title bar included;
// the result is that rectangle as it should be.
ScreenRect keptWithin(const ScreenRect& frame, const ScreenRect& available);

}  // namespace forms
