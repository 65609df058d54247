// SPDX-License-Identifier: MIT
// The keep-on-screen rule (toolkit/window_placement.h) on Windows: the
// window's outer rectangle kept within the work area of its monitor (the
// monitor less its task bar and docked bars), in physical pixels, so at any
// DPI the form's title bar and top left corner stay reachable.
#pragma once

#include <windows.h>

namespace forms::win32 {

// `wanted` (screen coordinates, frame included) as the window should lie:
// moved, or made smaller, just enough to fit the work area of the monitor
// that holds most of `window` (MonitorFromWindow). Unchanged when the
// system names no monitor.
RECT keptOnMonitor(HWND window, const RECT& wanted);

}  // namespace forms::win32
