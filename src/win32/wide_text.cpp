// SPDX-License-Identifier: MIT
#include "win32/wide_text.h"

#include <windows.h>

namespace forms::win32 {

std::wstring wideOfUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  }
  return wide;
}

std::string utf8OfWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  }
  return utf8;
}

// Both directions go through the code page's one conversion (cp932.h), so
// the rules of what it holds stand in one place.
std::optional<std::wstring> wideOf(const text::Text& t) {
  const std::optional<std::string> utf8 = text::toUtf8(t);
  if (!utf8) return std::nullopt;
  return wideOfUtf8(*utf8);
}

text::Encoding textOf(std::wstring_view wide) { return text::toCp932(utf8OfWide(wide)); }

}  // namespace forms::win32
