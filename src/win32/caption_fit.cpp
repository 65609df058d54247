// SPDX-License-Identifier: MIT
#include "win32/caption_fit.h"

#include <algorithm>

#include "toolkit/form_geometry.h"
#include "win32/fonts.h"

namespace forms::win32 {

OwnedFont fittedFont(const ControlDescription& d, const std::wstring& caption, UINT dpi) {
  OwnedFont font(createFont(d.font, dpi));
  const int room =
      MulDiv(d.width - captionMargin(d.kind), static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
  // Measured off screen (fonts.h): no round trip to the window system.
  const SIZE needed = textExtent(font.get(), caption);
  if (room <= 0 || needed.cx <= room || !narrowsCaption(d.kind, MulDiv(room, 100, needed.cx))) {
    return font;
  }
  LOGFONTW f{};
  GetObjectW(font.get(), sizeof f, &f);
  // Glyph widths are whole pixels, so the narrowing is not quite in
  // proportion: a few steps until the caption fits or the limit is reached.
  LONG width = textMetrics(font.get()).tmAveCharWidth;
  const LONG floor = std::max<LONG>(1, MulDiv(width, kMinCaptionStretch, 100));
  SIZE now = needed;
  for (int step = 0; step < 4 && now.cx > room && width > floor; ++step) {
    width = std::max(floor, std::min<LONG>(width - 1, MulDiv(width, room, now.cx)));
    f.lfWidth = width;
    OwnedFont narrow(CreateFontIndirectW(&f));
    if (!narrow) break;
    font = std::move(narrow);
    now = textExtent(font.get(), caption);
  }
  return font;
}

}  // namespace forms::win32
