// SPDX-License-Identifier: MIT
// The brushes a form paints its controls' backgrounds with: one solid brush
// per colour, made when first asked for and kept while the form lives
// (WM_CTLCOLOR* hands the same brush out for every repaint).
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "toolkit/form_description.h"
#include "win32/gdi_objects.h"

namespace forms::win32 {

inline COLORREF colorRef(Rgb c) { return RGB(c.r, c.g, c.b); }

class BrushCache {
 public:
  // The brush of that colour; null only when the system has no brush left.
  HBRUSH brushOf(Rgb colour);

 private:
  std::vector<std::pair<COLORREF, OwnedBrush>> brushes_;
};

}  // namespace forms::win32
