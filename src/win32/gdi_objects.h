// SPDX-License-Identifier: MIT
// Owners of the system's drawing objects: a font, brush or icon is released
// when its owner goes, never by hand.
//
//   CreateFontIndirectW, CreateSolidBrush --> OwnedFont, OwnedBrush --DeleteObject-->
//   LoadImageW(IMAGE_ICON)                --> OwnedIcon            --DestroyIcon-->
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace forms::win32 {

struct DeleteGdiObject {
  void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};

using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, DeleteGdiObject>;
using OwnedBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, DeleteGdiObject>;
using OwnedIcon = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconHandle>;

}  // namespace forms::win32
