// SPDX-License-Identifier: MIT
// Window titles as X11's text properties carry them (WM_NAME), whatever the
// locale: STRING when every character is Latin-1, otherwise COMPOUND_TEXT.
//
// COMPOUND_TEXT starts with ASCII on the left half and Latin-1 on the right.
// Japanese goes to the right half as JIS X 0208 (ESC $ ) B, then the two
// EUC bytes of each character) or, for half-width katakana, JIS X 0201
// (ESC ) I); Latin-1 is designated back with ESC - A. A character of none of
// these (the code page's NEC and IBM extensions, emoji) goes in a UTF-8
// segment (ESC % G ... ESC % @). Every X11 toolkit reads these forms.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

struct TextProperty {
  bool compound = false;  // COMPOUND_TEXT; STRING otherwise
  std::string bytes;
};

TextProperty x11TextProperty(std::u32string_view title);

}  // namespace desktop
