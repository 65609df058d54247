// SPDX-License-Identifier: MIT
#include "win32/window_placement.h"

#include "toolkit/window_placement.h"

namespace forms::win32 {

// Converts edge rectangles to position and size for keptWithin, and back again.
RECT keptOnMonitor(HWND window, const RECT& wanted) {
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the size is filled in beforehand.
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return wanted;
  const RECT& work = info.rcWork;
  // Edges 100 and 500 become x 100, width 400; adding them restores 500.
  const ScreenRect kept =
      keptWithin({wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top},
                 {work.left, work.top, work.right - work.left, work.bottom - work.top});
  return {kept.x, kept.y, kept.x + kept.width, kept.y + kept.height};
}

}  // namespace forms::win32
