// SPDX-License-Identifier: MIT
#include "linux/compound_text.h"

#include <iconv.h>

#include <cstddef>

#include "text/cp932.h"

namespace desktop {
namespace {

// One character in EUC-JP, or empty when it has none.
std::string eucJp(char32_t c) {
  const std::string utf8 = text::utf8Of(c);
  static const iconv_t cd = iconv_open("EUC-JP", "UTF-8");
  // Opened only once: if that failed, every character asked for here goes out in a UTF-8 segment.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char out[8];
  char* src = const_cast<char*>(utf8.data());
  std::size_t srcLeft = utf8.size();
  char* dst = out;
  std::size_t dstLeft = sizeof out;
  // The descriptor is shared by all calls, so state left by a failed conversion is cleared first.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(dst - out));
}

enum class Half { Ascii, Latin1, Jis0208, Katakana, Unknown };

}  // namespace

TextProperty x11TextProperty(std::u32string_view title) {
  TextProperty p;
  // A reader starts in this state, so a title of printable Latin-1 characters alone needs no
  // escape and stays STRING.
  Half left = Half::Ascii, right = Half::Latin1;
  bool inUtf8 = false;
  const auto use = [&](Half& half, Half want, std::string_view designation) {
    if (inUtf8) {
      p.bytes += "\x1B%@";
      inUtf8 = false;
      // What a reader keeps across the segment varies: designate anew.
      left = right = Half::Unknown;
    }
    if (half != want) {
      p.bytes += designation;
      p.compound = true;
      half = want;
    }
  };
  for (const char32_t c : title) {
    if ((c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n') {
      use(left, Half::Ascii, "\x1B(B");
      p.bytes += static_cast<char>(c);
      continue;
    }
    if (c >= 0xA0 && c <= 0xFF) {
      use(right, Half::Latin1, "\x1B-A");
      p.bytes += static_cast<char>(c);
      continue;
    }
    const std::string euc = eucJp(c);
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(euc[k]); };
    // U+3042 gives A4 A2, which is written unchanged. Three-byte results (0x8F first) match
    // neither test and go out as UTF-8.
    if (euc.size() == 2 && byte(0) >= 0xA1 && byte(1) >= 0xA1) {
      use(right, Half::Jis0208, "\x1B$)B");
      p.bytes += euc;
    } else if (euc.size() == 2 && byte(0) == 0x8E) {
      use(right, Half::Katakana, "\x1B)I");
      // The 0x8E is only EUC-JP's shift byte: U+FF71 gives 8E B1, and B1 alone is written.
      p.bytes += euc[1];
    } else {
      // One segment spans neighbouring characters of this kind; use() closes it, or the end of the
      // title.
      if (!inUtf8) p.bytes += "\x1B%G";
      inUtf8 = true;
      p.compound = true;
      p.bytes += text::utf8Of(c);
    }
  }
  if (inUtf8) p.bytes += "\x1B%@";
  return p;
}

}  // namespace desktop
