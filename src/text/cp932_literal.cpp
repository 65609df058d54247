// SPDX-License-Identifier: MIT
// Texts from the UTF-8 literals of our own sources, through the platform's
// conversion (cp932.cpp or cp932_win32.cpp).
#include <stdexcept>
#include <string>

#include "text/cp932.h"

namespace text {

Text cp932(std::u8string_view literal) {
  const std::string_view utf8(reinterpret_cast<const char*>(literal.data()), literal.size());
  Encoding e = toCp932(utf8);
  if (!e.ok()) {
    throw std::invalid_argument("literal not in the Japanese code page: " + std::string(utf8));
  }
  return std::move(e.text);
}

}  // namespace text
