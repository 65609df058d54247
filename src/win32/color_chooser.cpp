// SPDX-License-Identifier: MIT
#include "win32/color_chooser.h"

#include <commdlg.h>

namespace forms::win32 {

ColorChooser::Result ColorChooser::pick(HWND owner) {
  if (!customReady_) {
    custom_.fill(RGB(0xFF, 0xFF, 0xFF));
    customReady_ = true;
  }
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = RGB(0, 0, 0);
  cc.lpCustColors = custom_.data();
  cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  if (ChooseColorW(&cc)) {
    // COLORREF is 0x00BBGGRR: red in the low byte already.
    return {static_cast<std::uint32_t>(cc.rgbResult & 0xFFFFFF), false};
  }
  return {std::nullopt, CommDlgExtendedError() != 0};
}

}  // namespace forms::win32
