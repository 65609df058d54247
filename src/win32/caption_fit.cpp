// SPDX-License-Identifier: MIT
#include "win32/caption_fit.h"

#include <algorithm>

#include "toolkit/form_geometry.h"
#include "win32/fonts.h"

namespace forms::win32 {
namespace {

SIZE extentOf(HWND control, HFONT font, const std::wstring& caption) {
  SIZE size{};
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size;
}

LONG averageWidthOf(HWND control, HFONT font) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return tm.tmAveCharWidth;
}

}  // namespace

OwnedFont fittedFont(HWND control, const ControlDescription& d, const std::wstring& caption,
                     UINT dpi) {
  OwnedFont font(createFont(d.font, dpi));
  const int room =
      MulDiv(d.width - captionMargin(d.kind), static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
  const SIZE needed = extentOf(control, font.get(), caption);
  if (room <= 0 || needed.cx <= room || !narrowsCaption(d.kind, MulDiv(room, 100, needed.cx))) {
    return font;
  }
  LOGFONTW f{};
  GetObjectW(font.get(), sizeof f, &f);
  // Glyph widths are whole pixels, so the narrowing is not quite in
  // proportion: a few steps until the caption fits or the limit is reached.
  LONG width = averageWidthOf(control, font.get());
  const LONG floor = std::max<LONG>(1, MulDiv(width, kMinCaptionStretch, 100));
  SIZE now = needed;
  for (int step = 0; step < 4 && now.cx > room && width > floor; ++step) {
    width = std::max(floor, std::min<LONG>(width - 1, MulDiv(width, room, now.cx)));
    f.lfWidth = width;
    OwnedFont narrow(CreateFontIndirectW(&f));
    if (!narrow) break;
    font = std::move(narrow);
    now = extentOf(control, font.get(), caption);
  }
  return font;
}

}  // namespace forms::win32
