// SPDX-License-Identifier: MIT
#include "text/cp932.h"

#include <gtest/gtest.h>

using text::Text;

namespace {

// Checks conversion between UTF-8 and code page bytes with two tables, one of strings that must
// survive the trip both ways and one of characters that must be refused. A row of the first goes
// through toCp932, is compared byte for byte, and must come back from toUtf8 as it went in. A row
// of the second must report the refused code point, its position, and the look-alike offered or
// none. The platform decides which of two tildes belongs in which table, so the two #ifdef blocks
// have to change together.
struct RoundTrip {
  const char* name;
  const char* utf8;
  const char* cp932;
};

class HeldCharacters : public testing::TestWithParam<RoundTrip> {};

TEST_P(HeldCharacters, ComeBackUnchanged) {
  const RoundTrip& c = GetParam();
  const text::Encoding e = text::toCp932(c.utf8);
  // The streamed message is evaluated only on failure, so e.refused is not dereferenced for a row
  // that converts.
  ASSERT_TRUE(e.ok()) << "refused U+" << std::hex << static_cast<unsigned>(*e.refused);
  EXPECT_EQ(e.text.bytes(), std::string(c.cp932));
  EXPECT_EQ(text::toUtf8(e.text), std::string(c.utf8));
}

// 0x8160 reads as the wave dash on Linux and as the full-width tilde on
// Windows; the other look-alike is refused.
#ifdef _WIN32
const RoundTrip kTildeOfTheCodePage{"fullwidth_tilde", "～", "\x81\x60"};
#else
const RoundTrip kTildeOfTheCodePage{"wave_dash", "〜", "\x81\x60"};
#endif

// GoogleTest builds each test's name from the row's name, which must therefore be unique in the
// table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cp932, HeldCharacters,
    testing::Values(RoundTrip{"ascii", "<FONT SIZE=\"3\">", "<FONT SIZE=\"3\">"},
                    RoundTrip{"backslash", "\\", "\x5C"}, RoundTrip{"tilde", "~", "~"},
                    RoundTrip{"kanji", "日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
                    RoundTrip{"halfwidth_katakana", "ｷｬﾝｾﾙ", "\xB7\xAC\xDD\xBE\xD9"},
                    RoundTrip{"ideographic_space", "　", "\x81\x40"}, kTildeOfTheCodePage,
                    RoundTrip{"parallel", "∥", "\x81\x61"},
                    RoundTrip{"fullwidth_minus", "－", "\x81\x7C"},
                    RoundTrip{"fullwidth_cent_pound_not", "￠￡￢", "\x81\x91\x81\x92\x81\xCA"},
                    RoundTrip{"fullwidth_yen", "￥", "\x81\x8F"},
                    RoundTrip{"nec_special", "№", "\x87\x82"},
                    RoundTrip{"arrows_of_the_form", "⇔↓↑", "\x81\xCC\x81\xAB\x81\xAA"},
                    RoundTrip{"user_defined_area", "\uE000", "\xF0\x40"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
  const char* name;
  const char* utf8;
  // Malformed input has no code point to name, so U+FFFD is expected: "ok\xC3" ends inside a
  // two-byte sequence.
  char32_t refused;
  // Where the refused character starts: 2 for "ab😀". The rows put only ASCII in front, so bytes
  // and characters count the same.
  std::size_t at;
  char32_t lookAlike;  // 0: none
};

class RefusedCharacters : public testing::TestWithParam<Refused> {};

TEST_P(RefusedCharacters, AreNeverReplaced) {
  const Refused& c = GetParam();
  const text::Encoding e = text::toCp932(c.utf8);
  // Has to be an ASSERT, because the next line dereferences e.refused.
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(*e.refused, c.refused);
  EXPECT_EQ(e.refusedAt, c.at);
  const auto other = text::lookAlikeFor(c.refused);
  if (c.lookAlike == 0) {
    EXPECT_FALSE(other.has_value());
  } else {
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, c.lookAlike);
  }
}

#ifdef _WIN32
const Refused kOtherTilde{"wave_dash", "a〜", 0x301C, 1, 0xFF5E};
#else
const Refused kOtherTilde{"fullwidth_tilde", "a～", 0xFF5E, 1, 0x301C};
#endif

INSTANTIATE_TEST_SUITE_P(
    Cp932, RefusedCharacters,
    testing::Values(
        kOtherTilde, Refused{"double_vertical_line", "‖", 0x2016, 0, 0x2225},
        Refused{"minus_sign", "−", 0x2212, 0, 0xFF0D}, Refused{"cent", "¢", 0x00A2, 0, 0xFFE0},
        Refused{"pound", "£", 0x00A3, 0, 0xFFE1}, Refused{"not_sign", "¬", 0x00AC, 0, 0xFFE2},
        Refused{"yen_sign", "¥", 0x00A5, 0, 0x5C}, Refused{"overline", "‾", 0x203E, 0, 0x7E},
        Refused{"emoji", "ab😀", 0x1F600, 2, 0}, Refused{"hangul", "한", 0xD55C, 0, 0},
        Refused{"euro", "€", 0x20AC, 0, 0}, Refused{"malformed_utf8", "ok\xC3", 0xFFFD, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932, InvalidBytesDoNotDecode) {
  EXPECT_FALSE(text::toUtf8(Text::fromBytes("\x93")).has_value());  // lead byte alone
  EXPECT_FALSE(text::toUtf8(Text::fromBytes("a\x80")).has_value());
  EXPECT_FALSE(text::toUtf8(Text::fromBytes("\xFF")).has_value());
  // Empty text decodes to an empty string, which keeps it apart from the missing value that marks
  // undecodable bytes.
  EXPECT_EQ(text::toUtf8(Text{}), std::string());
}

TEST(Cp932, LiteralsOfOurOwnSources) {
  EXPECT_EQ(text::cp932(u8"ＯＫ").bytes(), "\x82\x6E\x82\x6A");
  // The size counts bytes: two characters of two bytes each make 4.
  EXPECT_EQ(text::cp932(u8"ＯＫ").size(), 4u);
  EXPECT_THROW(text::cp932(u8"€"), std::invalid_argument);
}

}  // namespace
