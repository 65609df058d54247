// SPDX-License-Identifier: MIT
#include "text/unicode.h"

#include "text/unicode_detail.h"

namespace text {

// Cuts the string at U+0000 and at values that are not characters, composes each run between them
// separately and copies the separators unchanged.
std::u32string composed(std::u32string_view s) {
  std::u32string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && detail::isCharacter(s[i]) && s[i] != 0) continue;
    out += detail::composedRun(s.substr(start, i - start));
    if (i < s.size()) out += s[i];
    start = i + 1;
  }
  return out;
}

}  // namespace text
