// SPDX-License-Identifier: MIT
#include "toolkit/prompt_rules.h"

#include <string>

#include "text/cp932.h"

namespace forms {
namespace {

// Reads one character of valid UTF-8 at `i`, moving `i` past it.
char32_t nextCharacter(const std::string& s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte alone gives the length and continuation bytes are not checked, hence the need
  // for valid UTF-8.
  const std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  // Keeps the lead byte's payload bits. For E3 81 82, len is 3 and the mask 0x0F, leaving 3; the
  // loop then makes 0xC1 and finally U+3042.
  char32_t c = len == 1 ? b : b & (0x7F >> len);
  for (std::size_t k = 1; k < len && i + k < s.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += len;
  return c;
}

}  // namespace

bool fitsPromptLimit(const text::Text& t) {
  // The size counts code-page bytes, so 32 double-byte characters already fill the limit.
  return t.size() <= kPromptLimit && text::toUtf8(t).has_value();
}

bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isAddressBreaker(char32_t c) {
  return c == U'"' || c == U'<' || c == U'>' || c == U' ' || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool fitsField(const text::Text& t, FieldKind kind) {
  if (!fitsPromptLimit(t)) return false;
  // Dereferencing without a test relies on fitsPromptLimit having converted the same text
  // successfully.
  const std::string utf8 = *text::toUtf8(t);
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCharacter(utf8, i);
    if (isControlCharacter(c)) return false;
    if (kind == FieldKind::Address && isAddressBreaker(c)) return false;
  }
  return true;
}

}  // namespace forms
