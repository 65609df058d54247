// SPDX-License-Identifier: MIT
// The conversion between the Japanese code page and UTF-8, on arbitrary bytes
// read both ways:
// - as CP932: what converts to UTF-8 comes back character for character
//   (byte for byte but for the code page's duplicate codes);
// - as UTF-8: what is taken comes back byte for byte, and what is refused
//   names the character (or U+FFFD for malformed UTF-8) and where it is;
// and no conversion ever makes a "?" that was not there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "text/cp932.h"

using fuzzing::check;

namespace {

std::size_t questionMarks(std::string_view s) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), '?'));
}

void asCodePage(const std::string& bytes) {
  const std::optional<std::string> utf8 = text::toUtf8(text::Text::fromBytes(bytes));
  if (!utf8) return;
  check(questionMarks(*utf8) == questionMarks(bytes), "no '?' made on the way to UTF-8");
  const text::Encoding back = text::toCp932(*utf8);
  check(back.ok(), "what came from the code page goes back");
  // The code page has a few characters twice (the NEC-selected IBM
  // extensions 0xED40-0xEEFC, and ∵ ≒ ≡ ∫ ∮ √ ⊥ ∠ ∟ ⊿ ∩ ∪ ¬ № ℡ Ⅰ-Ⅹ in both NEC
  // row 13 and the IBM extensions): those come back as the one code that
  // Windows writes for them. Every character comes back as itself.
  check(text::toUtf8(back.text) == utf8, "every character comes back as itself");
}

void asUtf8(const std::string& utf8) {
  const text::Encoding e = text::toCp932(utf8);
  if (e.ok()) {
    check(questionMarks(e.text.bytes()) == questionMarks(utf8), "no '?' made in the code page");
    const std::optional<std::string> back = text::toUtf8(e.text);
    check(back.has_value(), "the conversion's bytes are code-page text");
    check(*back == utf8, "taken UTF-8 round-trips");
    return;
  }
  check(e.refusedAt < utf8.size(), "the refusal is inside the input");
  check(text::toCp932(utf8.substr(0, e.refusedAt)).ok(), "everything before it is taken");
  const std::string named = text::utf8Of(*e.refused);
  const bool literal = std::string_view(utf8).substr(e.refusedAt).starts_with(named);
  check(literal || *e.refused == 0xFFFD, "the refused character is the one found there");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  asCodePage(bytes);
  asUtf8(bytes);
  return 0;
}
