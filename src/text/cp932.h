// SPDX-License-Identifier: MIT
// Conversion between Texts (CP932) and UTF-8, used only at the edges: widget
// captions and fields, the clipboard, the desktop's web-address handler.
//
// The table is Microsoft's CP932 as glibc's iconv has it, with one change:
// 0x8160 reads as U+301C WAVE DASH, because that is the character that the
// Japanese input methods of Linux desktops (mozc, anthy, kkc, skk) type for
// 〜. For the other characters whose Unicode mappings differ between CP932 and
// JIS X 0208, CP932's own choice stands: 0x8161 U+2225 ∥, 0x817C U+FF0D －,
// 0x8191 U+FFE0 ￠, 0x8192 U+FFE1 ￡, 0x81CA U+FFE2 ￢, and 0x5C is the ASCII
// backslash.
//
// The conversion never replaces a character. A character that would not come
// back unchanged from the code page is refused: one the code page lacks, and
// one that only a look-alike stands for there (U+FF5E ～ and U+2016 ‖, U+2212
// −, U+00A2 ¢, U+00A3 £, U+00AC ¬, U+00A5 ¥, U+203E ‾). For those
// `lookAlikeFor` names the character to type instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace text {

struct Encoding {
  Text text;                        // the bytes, complete only when `refused` is empty
  std::optional<char32_t> refused;  // the first character that was refused
  std::size_t refusedAt = 0;        // its byte offset in the UTF-8 input
  bool ok() const { return !refused; }
};

// UTF-8 to CP932. Malformed UTF-8 is refused as U+FFFD at its offset.
Encoding toCp932(std::string_view utf8);

// CP932 to UTF-8; empty when the bytes are not valid CP932.
std::optional<std::string> toUtf8(const Text& t);

// The character that the code page holds in place of `c`, when it holds a
// look-alike of it rather than `c` itself (U+FF5E gives U+301C).
std::optional<char32_t> lookAlikeFor(char32_t c);

// A Text from a UTF-8 literal of our own sources, for captions and prompts.
// Throws std::invalid_argument when the literal has a character the code page
// cannot hold: that is a fault in the program, found by the tests.
Text cp932(std::u8string_view literal);

// One character as UTF-8.
std::string utf8Of(char32_t c);

}  // namespace text
