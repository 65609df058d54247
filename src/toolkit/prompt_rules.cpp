// SPDX-License-Identifier: MIT
#include "toolkit/prompt_rules.h"

#include <string>

#include "text/cp932.h"

namespace forms {

bool fitsPromptLimit(const text::Text& t) {
  return t.size() <= kPromptLimit && text::toUtf8(t).has_value();
}

bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool fitsField(const text::Text& t) {
  if (!fitsPromptLimit(t)) return false;
  const std::string utf8 = *text::toUtf8(t);
  // Every control character is a single byte in UTF-8 below U+0080; the C1
  // ones are the two bytes C2 80 to C2 9F.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      return false;
    }
  }
  return true;
}

}  // namespace forms
