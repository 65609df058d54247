// SPDX-License-Identifier: MIT
#include "win32/color_chooser.h"

#include <commdlg.h>

#include "win32/system_library.h"

namespace forms::win32 {

// Looks up two comdlg32 functions at run time, runs the dialog and reports one of three outcomes:
// a colour, an empty colour for cancel, or an empty colour with failed set. The custom colours
// belong to the object, so they carry over only between calls on the same one.
ColorChooser::Result ColorChooser::pick(HWND owner) {
  using ChooseColorFn = BOOL(WINAPI*)(CHOOSECOLORW*);
  using ExtendedErrorFn = DWORD(WINAPI*)();
  static const auto chooseColor =
      systemLibraryFunction<ChooseColorFn>(L"comdlg32.dll", "ChooseColorW");
  static const auto extendedError =
      systemLibraryFunction<ExtendedErrorFn>(L"comdlg32.dll", "CommDlgExtendedError");
  if (!chooseColor || !extendedError) return {std::nullopt, true};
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
  if (chooseColor(&cc)) {
    // COLORREF is 0x00BBGGRR: red in the low byte already.
    return {static_cast<std::uint32_t>(cc.rgbResult & 0xFFFFFF), false};
  }
  // ChooseColorW returns FALSE for cancel and error alike; the extended error is zero after a
  // cancel.
  return {std::nullopt, extendedError() != 0};
}

}  // namespace forms::win32
