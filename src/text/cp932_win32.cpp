// SPDX-License-Identifier: MIT
// The conversion of cp932.h on Windows: the system's own tables for code
// page 932 (MultiByteToWideChar, WideCharToMultiByte), never its best fit and
// never its default character.
//
// Windows reads 0x8160 as U+FF5E FULLWIDTH TILDE, and that is what the
// Japanese input methods of Windows type for 〜; U+301C WAVE DASH is refused
// here and U+FF5E named in its place. The other differences from JIS X 0208
// are the same as on Linux: 0x8161 U+2225, 0x817C U+FF0D, 0x8191 U+FFE0,
// 0x8192 U+FFE1, 0x81CA U+FFE2, 0x5C the backslash.
//
// The single bytes 0x80, 0xA0 and 0xFD to 0xFF are no characters of the code
// page; Windows reads them as U+0080 and private-use characters to carry
// stray bytes through, and they are refused here as on Linux.
#include <windows.h>

#include <array>
#include <utility>

#include "text/cp932.h"

namespace text {
namespace {

constexpr UINT kJapanese = 932;

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isStrayByte(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

std::wstring wideOfUtf8(std::string_view utf8, bool& ok) {
  ok = true;
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) {
    ok = false;
    return {};
  }
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      w.data(), n);
  return w;
}

std::string utf8OfWide(std::wstring_view w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
  }
  return s;
}

// The code-page bytes of one character (one or two UTF-16 units), empty when
// the code page holds it only as its default character or a best fit.
std::string encodeOne(std::wstring_view unit, DWORD flags = WC_NO_BEST_FIT_CHARS) {
  char buffer[8];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(kJapanese, flags, unit.data(), static_cast<int>(unit.size()),
                                    buffer, sizeof buffer, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

// The UTF-16 of one code-page character, or empty when the bytes are not one.
std::wstring decodeOne(std::string_view bytes) {
  if (bytes.size() == 1 && isStrayByte(static_cast<unsigned char>(bytes[0]))) return {};
  wchar_t buffer[4];
  const int n = MultiByteToWideChar(kJapanese, MB_ERR_INVALID_CHARS, bytes.data(),
                                    static_cast<int>(bytes.size()), buffer, 4);
  if (n != 1) return {};
  return std::wstring(buffer, 1);
}

char32_t codeOf(std::wstring_view unit) {
  if (unit.size() == 2) {
    return 0x10000 + ((static_cast<char32_t>(unit[0]) - 0xD800) << 10) +
           (static_cast<char32_t>(unit[1]) - 0xDC00);
  }
  return unit.empty() ? 0 : static_cast<char32_t>(unit[0]);
}

std::wstring unitsOf(char32_t c) {
  if (c < 0x10000) return std::wstring(1, static_cast<wchar_t>(c));
  c -= 0x10000;
  return {static_cast<wchar_t>(0xD800 + (c >> 10)), static_cast<wchar_t>(0xDC00 + (c & 0x3FF))};
}

// The characters whose JIS and Windows readings differ, with the one that
// Windows' code page holds.
constexpr std::array<std::pair<char32_t, char32_t>, 8> kLookAlikes = {{
    {0x301C, 0xFF5E},  // 〜 → ～
    {0x2016, 0x2225},  // ‖ → ∥
    {0x2212, 0xFF0D},  // − → －
    {0x00A2, 0xFFE0},  // ¢ → ￠
    {0x00A3, 0xFFE1},  // £ → ￡
    {0x00AC, 0xFFE2},  // ¬ → ￢
    {0x00A5, 0x005C},  // ¥ → \ (shown as ¥ by Japanese fonts)
    {0x203E, 0x007E},  // ‾ → ~
}};

}  // namespace

std::string utf8Of(char32_t c) { return utf8OfWide(unitsOf(c)); }

Encoding toCp932(std::string_view utf8) {
  Encoding result;
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // One UTF-8 sequence at a time, so that a refusal names its offset.
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    if (b0 < 0x80) {
      bytes += static_cast<char>(b0);
      ++i;
      continue;
    }
    bool ok = (b0 >= 0xC2 && b0 <= 0xF4) && i + len <= utf8.size();
    const std::wstring unit = ok ? wideOfUtf8(utf8.substr(i, len), ok) : std::wstring();
    if (!ok || unit.empty() || unit.size() > 2) {
      result.refused = 0xFFFD;
      result.refusedAt = i;
      break;
    }
    const std::string one = encodeOne(unit);
    // A character counts as held only if it reads back as itself.
    if (one.empty() || decodeOne(one) != unit) {
      result.refused = codeOf(unit);
      result.refusedAt = i;
      break;
    }
    bytes += one;
    i += len;
  }
  result.text = Text::fromBytes(std::move(bytes));
  return result;
}

std::optional<std::string> toUtf8(const Text& t) {
  const std::string& bytes = t.bytes();
  std::wstring wide;
  wide.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      wide += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    const std::size_t len = isLeadByte(b) ? 2 : 1;
    if (i + len > bytes.size()) return std::nullopt;
    const std::wstring one = decodeOne(std::string_view(bytes).substr(i, len));
    if (one.empty()) return std::nullopt;
    wide += one;
    i += len;
  }
  return utf8OfWide(wide);
}

std::optional<char32_t> lookAlikeFor(char32_t c) {
  for (const auto& [refused, held] : kLookAlikes) {
    if (refused == c) return held;
  }
  // Otherwise what the system's best fit would have made of it, if that is a
  // character of its own rather than the default one.
  const std::wstring unit = unitsOf(c);
  if (!encodeOne(unit).empty()) return std::nullopt;
  const std::string fitted = encodeOne(unit, 0);
  if (fitted.empty()) return std::nullopt;
  const std::wstring back = decodeOne(fitted);
  if (back.empty() || back == unit) return std::nullopt;
  return codeOf(back);
}

}  // namespace text
