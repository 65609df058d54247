// SPDX-License-Identifier: MIT
// How a form's window and its controls appear to assistive technology (a
// screen reader, a switch device: AT-SPI on Linux).
//
//   window (frame, named by its caption)
//     controls in the form's order, each frame in its own place
//       frame (grouping, named by its caption)
//         the buttons that lie inside it (enclosing_frames.h)
//     client area (filler, no name, described by what to do and the work
//       under way; focused while the window itself has the focus:
//       client_area.h)
//
// Option buttons are radio buttons, check boxes check boxes, command buttons
// push buttons that are never the default button (the outline some of them
// show is a look only), and a static text whose press the program serves is
// a link. Every action that assistive technology performs on a control is a
// click: it changes the control's state and raises its event exactly as the
// mouse and the keyboard do, and, like them, nothing while the control is
// disabled or a dialog keeps the form from taking input.
#pragma once

namespace forms {

// Installs the interfaces for form windows and their controls; once per run,
// before the first form window is built (FormWindow does it).
void installFormAccessibility();

}  // namespace forms
