// SPDX-License-Identifier: MIT
// Where a form's window goes on the screen: at the place its description
// gives, unless that would put part of it outside the screen's available
// area (the screen less its panels). Then it moves just enough to lie within,
// and where it is larger than the area it is made smaller, like a window the
// user has made smaller, so that its title bar and its top left corner stay
// reachable.
#pragma once

#include <QRect>

namespace forms {

// `frame` is the window's outer rectangle, frame and title bar included;
// the result is that rectangle as it should be.
QRect keptWithin(const QRect& frame, const QRect& available);

}  // namespace forms
