// SPDX-License-Identifier: MIT
// unicode.h on the system's tables: NormalizeString and GetStringTypeW.
#include <windows.h>

#include "text/unicode_detail.h"

namespace text {
namespace {

std::wstring unitsOf(std::u32string_view s) {
  std::wstring w;
  for (char32_t c : s) {
    if (c >= 0x10000) {
      c -= 0x10000;
      w += static_cast<wchar_t>(0xD800 + (c >> 10));
      w += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
      w += static_cast<wchar_t>(c);
    }
  }
  return w;
}

std::u32string codePointsOf(std::wstring_view w) {
  std::u32string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const char32_t c = w[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
        w[i + 1] <= 0xDFFF) {
      out += 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(w[i + 1]) - 0xDC00);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::u32string detail::composedRun(std::u32string_view run) {
  if (run.empty()) return {};
  const std::wstring in = unitsOf(run);
  // The estimate is a guess by the system; a second try with the size it
  // asks for then fits.
  int size = NormalizeString(NormalizationC, in.data(), static_cast<int>(in.size()), nullptr, 0);
  for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    const int n =
        NormalizeString(NormalizationC, in.data(), static_cast<int>(in.size()), out.data(), size);
    if (n > 0) {
      out.resize(static_cast<std::size_t>(n));
      return codePointsOf(out);
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    size = -n;
  }
  return std::u32string(run);  // left as it came; the code page then refuses the marks
}

bool isCombiningMark(char32_t c) {
  if (!detail::isCharacter(c)) return false;
  const std::wstring units = unitsOf(std::u32string_view(&c, 1));
  WORD types[2] = {0, 0};
  if (!GetStringTypeW(CT_CTYPE3, units.data(), static_cast<int>(units.size()), types)) return false;
  // The system marks a precomposed letter (é) non-spacing too, for the mark
  // it holds; a mark itself is no letter.
  return (types[0] & C3_NONSPACING) != 0 && (types[0] & C3_ALPHA) == 0;
}

}  // namespace text
