// SPDX-License-Identifier: MIT
// The byte operations on texts at arbitrary counts and positions: first,
// last and middle bytes, joining, the decimal value, the hexadecimal text and
// the one-byte text of a code.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "text/text.h"

using fuzzing::check;
using text::Text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The random shift spreads the counts over all magnitudes; unshifted, nearly every one would be
  // far beyond a text of at most 256 bytes.
  const std::size_t n = in.ConsumeIntegral<std::size_t>() >> in.ConsumeIntegralInRange(0, 63);
  const std::size_t p = in.ConsumeIntegral<std::size_t>() >> in.ConsumeIntegralInRange(0, 63);
  const std::uint32_t number = in.ConsumeIntegral<std::uint32_t>();
  const auto code = in.ConsumeIntegral<unsigned char>();
  const std::string a = in.ConsumeRandomLengthString(256);
  // Empties the provider, so it has to come after every other draw.
  const std::string b = in.ConsumeRemainingBytesAsString();
  const Text t = Text::fromBytes(a);

  const std::size_t len = a.size();
  check(text::firstBytes(t, n).bytes() == a.substr(0, std::min(n, len)), "first n bytes");
  // The smaller of the two is subtracted, as len - n would wrap for n above len.
  check(text::lastBytes(t, n).bytes() == a.substr(len - std::min(n, len)), "last n bytes");
  const Text middle = text::bytesAt(t, p, n);
  // Positions count from 1. For "abc", position 2 with 5 bytes gives "bc", and position 4 gives
  // nothing. Without this branch p - 1 would wrap at 0 and substr would throw.
  if (p == 0 || p > len) {
    check(middle.empty(), "a position outside the text gives the empty text");
  } else {
    check(middle.bytes() == a.substr(p - 1, n), "n bytes from position p");
  }
  const Text joined = t + Text::fromBytes(b);
  check(joined.bytes() == a + b && joined.size() == len + b.size(), "joining");

  // The decimal value: spaces, a sign, digits; held at the ends of long.
  std::size_t i = a.find_first_not_of(' ');
  // An empty or all-space text leaves no digits, so the expected value stays 0.
  if (i == std::string::npos) i = len;
  const bool negative = i < len && a[i] == '-';
  // One sign at most is skipped: "--5" has no digit after it and counts as 0.
  if (i < len && (a[i] == '-' || a[i] == '+')) ++i;
  std::size_t end = i;
  while (end < len && a[end] >= '0' && a[end] <= '9') ++end;
  long magnitude = 0;
  // Only the digits are parsed and the sign is applied afterwards. An empty range is an error that
  // leaves magnitude alone, and end > i below keeps it from counting.
  const auto parsed = std::from_chars(a.data() + i, a.data() + end, magnitude);
  long want = 0;
  if (end > i) {
    // The magnitude of LONG_MIN is one more than LONG_MAX, so its own digits are out of range too,
    // and the negative branch still gives the exact value.
    want = parsed.ec == std::errc::result_out_of_range ? (negative ? LONG_MIN : LONG_MAX)
                                                       : (negative ? -magnitude : magnitude);
  }
  check(text::decimalValue(t) == want, "the decimal value");

  const std::string hex = text::hexText(number).bytes();
  check(!hex.empty() && hex.size() <= 8, "hexadecimal digits");
  check(hex == "0" || hex[0] != '0', "no leading zero");
  check(hex.find_first_not_of("0123456789ABCDEF") == std::string::npos, "upper case");
  std::uint32_t back = 0;
  // Base 16 parsing takes either case, which is why upper case has its own check.
  std::from_chars(hex.data(), hex.data() + hex.size(), back, 16);
  check(back == number, "the hexadecimal text reads back");

  const Text one = text::charText(code);
  // Without the cast, codes from 0x80 up would compare as negative where char is signed.
  check(one.size() == 1 && static_cast<unsigned char>(one.bytes()[0]) == code, "one-byte text");
  return 0;
}
