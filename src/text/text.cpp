// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <climits>

namespace text {

// Slices and builds byte strings: cuts clamp to the bytes there are, the number reader saturates
// instead of overflowing, and the hex and character makers produce plain bytes. Positions are byte
// positions, so a cut can split a double-byte character.
Text firstBytes(const Text& t, std::size_t n) { return Text::fromBytes(t.bytes().substr(0, n)); }

Text lastBytes(const Text& t, std::size_t n) {
  const std::string& b = t.bytes();
  return n >= b.size() ? t : Text::fromBytes(b.substr(b.size() - n));
}

Text bytesAt(const Text& t, std::size_t p, std::size_t n) {
  if (p == 0 || p > t.size()) return {};
  return Text::fromBytes(t.bytes().substr(p - 1, n));
}

long decimalValue(const Text& t) {
  const std::string& b = t.bytes();
  std::size_t i = 0;
  while (i < b.size() && b[i] == ' ') ++i;
  bool negative = false;
  if (i < b.size() && (b[i] == '-' || b[i] == '+')) negative = b[i++] == '-';
  long value = 0;
  for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) {
    const int digit = b[i] - '0';
    // Tested before the multiplication, so the signed value cannot overflow. For the text of
    // LONG_MIN itself the last digit trips this test, and the saturated result is exact.
    if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

Text hexText(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buffer[8];
  std::size_t n = 0;
  do {
    // Digits fill the buffer from its end: 0x1A stores A, then 1, leaving n = 2.
    buffer[sizeof buffer - ++n] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  return Text::fromBytes(std::string(buffer + sizeof buffer - n, n));
}

Text charText(unsigned char code) {
  return Text::fromBytes(std::string(1, static_cast<char>(code)));
}

}  // namespace text
