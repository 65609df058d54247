// SPDX-License-Identifier: MIT
// The faces the form names, on Windows.
//
// Japanese Windows has "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝" and "Fixedsys"; on other
// Windows the first two come with the optional Japanese supplemental fonts.
// When a face is missing, the first installed of its stand-ins is used:
//
//   ＭＳ Ｐゴシック  MS PGothic, Meiryo UI, Yu Gothic UI, MS UI Gothic, IPAPGothic
//   ＭＳ Ｐ明朝      MS PMincho, Yu Mincho, IPAPMincho
//   FixedSys        Fixedsys, Terminal, Consolas, Courier New
//
// and when none is, the system's font mapper picks a face of the same family
// kind (sans-serif, serif or fixed pitch) for the Japanese character set.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "toolkit/form_description.h"

namespace forms::win32 {

// The character height in pixels of a font of `points` at `dpi`.
int pixelHeightFor(int points, UINT dpi);

// The face that stands in for `face` here (the face itself when installed).
std::wstring faceFor(std::string_view face);

// A font of the description at `dpi`; the caller deletes it.
HFONT createFont(const FontDescription& font, UINT dpi);
// A font of `face` whose characters are `pixelHeight` pixels high.
HFONT createFontOfHeight(std::string_view face, int pixelHeight, unsigned style = kRegular);

// Text and fonts measured off screen, in one memory device context made for
// the purpose: getting a window's device context is a round trip to the
// window system each time (under Wine as much as the measuring itself), and
// the form measures every caption before it is shown.
SIZE textExtent(HFONT font, std::wstring_view text);
TEXTMETRICW textMetrics(HFONT font);

}  // namespace forms::win32
