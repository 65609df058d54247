// SPDX-License-Identifier: MIT
#include "text/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using text::Text;

namespace {

// Checks the helpers that treat Text as a run of bytes: slices, decimal and hexadecimal numbers,
// one-character texts, joining and comparison. The slices are a table run by one parameterised
// test, which picks the helper from the row's op; the others are plain assertions. Much of it pins
// what happens at the edges, such as empty input, counts past the end and the zero byte.
Text bytes(const char* s) { return Text::fromBytes(s); }

struct SliceCase {
  const char* name;
  const char* input;
  int op;  // 0 first, 1 last, 2 at
  // p counts from 1 and matters only for op 2: in "00FF80", p 3 and n 2 give "FF". The other rows
  // leave it 0.
  std::size_t p, n;
  const char* expected;
};

class Slices : public testing::TestWithParam<SliceCase> {};

TEST_P(Slices, CountInBytes) {
  const SliceCase& c = GetParam();
  const Text t = bytes(c.input);
  Text got = c.op == 0   ? text::firstBytes(t, c.n)
             : c.op == 1 ? text::lastBytes(t, c.n)
                         : text::bytesAt(t, c.p, c.n);
  EXPECT_EQ(got.bytes(), std::string(c.expected));
}

// Counts past the end give what there is, so "abc" from 2 for 10 is "bc". Position 0 lies before
// the first byte and gives an empty text, not "a".
INSTANTIATE_TEST_SUITE_P(
    Text, Slices,
    testing::Values(SliceCase{"first_within", "http://x", 0, 0, 7, "http://"},
                    SliceCase{"first_past_end", "abc", 0, 0, 10, "abc"},
                    SliceCase{"first_zero", "abc", 0, 0, 0, ""},
                    SliceCase{"last_two", "RADIO12", 1, 0, 2, "12"},
                    SliceCase{"last_past_end", "7", 1, 0, 2, "7"},
                    SliceCase{"last_of_empty", "", 1, 0, 2, ""},
                    SliceCase{"at_middle", "00FF80", 2, 3, 2, "FF"},
                    SliceCase{"at_count_past_end", "abc", 2, 2, 10, "bc"},
                    SliceCase{"at_position_past_end", "abc", 2, 4, 1, ""},
                    SliceCase{"at_position_zero", "abc", 2, 0, 1, ""},
                    // A double-byte character counts two: 0x93 0xFA is one kanji.
                    SliceCase{"double_byte",
                              "\x93\xFA"
                              "a",
                              0, 0, 2, "\x93\xFA"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Text, DecimalValue) {
  EXPECT_EQ(text::decimalValue(bytes("  12abc")), 12);
  EXPECT_EQ(text::decimalValue(bytes("abc")), 0);
  EXPECT_EQ(text::decimalValue(bytes("")), 0);
  // A leading zero does not mean octal, where 9 would be no digit.
  EXPECT_EQ(text::decimalValue(bytes("09")), 9);
  EXPECT_EQ(text::decimalValue(bytes("-3")), -3);
  EXPECT_EQ(text::decimalValue(bytes(" -")), 0);
  EXPECT_EQ(text::decimalValue(bytes("\t5")), 0);  // only spaces are skipped
  // Too large a number stops at LONG_MAX instead of wrapping round.
  EXPECT_EQ(text::decimalValue(bytes("99999999999999999999999")), LONG_MAX);
}

TEST(Text, HexText) {
  EXPECT_EQ(text::hexText(0), Text("0"));
  EXPECT_EQ(text::hexText(255), Text("FF"));
  // Leading zeros are not written, so a caller that needs six digits has to pad.
  EXPECT_EQ(text::hexText(0x0080FF), Text("80FF"));
  EXPECT_EQ(text::hexText(0xFF0000), Text("FF0000"));
  EXPECT_EQ(text::hexText(0xFFFFFFFF), Text("FFFFFFFF"));
}

TEST(Text, CharTextAndJoin) {
  EXPECT_EQ(text::charText(34), Text("\""));
  EXPECT_EQ(text::charText(27).size(), 1u);
  EXPECT_EQ(text::charText(0).size(), 1u);
  EXPECT_EQ(Text("<B>") + bytes("\x93\xFA") + "</B>", bytes("<B>\x93\xFA</B>"));
}

TEST(Text, ComparisonIsExact) {
  EXPECT_EQ(Text("on"), Text("on"));
  EXPECT_FALSE(Text("on") == Text("ON"));
  EXPECT_FALSE(Text("on") == Text("on "));
  // Code 0 makes a text of one real byte, which must not compare equal to no bytes.
  EXPECT_FALSE(Text("") == text::charText(0));
}

}  // namespace
