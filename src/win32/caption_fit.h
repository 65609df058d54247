// SPDX-License-Identifier: MIT
// A control's font, fitted to its caption: the form's faces are wider on some
// systems than the ones it was laid out with, so a caption that does not fit
// its control is drawn narrower, down to three quarters, where a static text
// would wrap instead (toolkit/form_geometry.h decides which).
//
//   description's font at the DPI --measure the caption--> fits: as it is
//                                                      --> too wide: narrowed in a few steps
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/form_description.h"
#include "win32/gdi_objects.h"

namespace forms::win32 {

// The font for a control described by `d` showing `caption` at `dpi`.
OwnedFont fittedFont(const ControlDescription& d, const std::wstring& caption, UINT dpi);

}  // namespace forms::win32
