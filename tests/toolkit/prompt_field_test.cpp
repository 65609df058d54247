// SPDX-License-Identifier: MIT
// What the prompt's field lets in: the rule both toolkits' fields hand every
// change to. The widget tests of each toolkit drive it through real keys,
// pastes and input-method commits.
#include "toolkit/prompt_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using forms::FieldKind;
using forms::fitField;

struct Change {
  const char* name;
  std::u16string before, after;
  std::size_t cursor;  // UTF-16 units
  std::u16string kept;
  std::size_t keptCursor;
  std::string hint;
  FieldKind kind = FieldKind::Text;
  std::size_t limit = forms::kPromptLimit;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class FieldChanges : public testing::TestWithParam<Change> {};

TEST_P(FieldChanges, KeepWhatTheFieldLetsIn) {
  const Change& c = GetParam();
  const forms::FieldFit fit = fitField(c.before, c.after, c.cursor, c.kind, c.limit);
  EXPECT_EQ(fit.text, c.kept);
  EXPECT_EQ(fit.cursor, c.keptCursor);
  EXPECT_EQ(fit.hint, c.hint);
}

const std::u16string k62(62, u'a'), k63(63, u'a');
const std::string kFull = "これ以上入力できません（64バイトまで）";
const std::string kMoreLines = "2行目から後は入力しませんでした";
#ifdef _WIN32
const std::string kEAcuteRefused = "「é」は使えません（「e」を使ってください）";
#else
const std::string kEAcuteRefused = "「é」は使えません";
#endif

INSTANTIATE_TEST_SUITE_P(
    Edits, FieldChanges,
    testing::Values(Change{"typed", u"ab", u"abc", 3, u"abc", 3, ""},
                    Change{"typed_in_the_middle", u"ac", u"abc", 2, u"abc", 2, ""},
                    Change{"deleted", u"abc", u"ac", 1, u"ac", 1, ""},
                    // "ab" pasted after "b": the cursor tells it from "ba" pasted in front.
                    Change{"insertion_found_by_the_cursor",
                           u"b",
                           u"bab",
                           3,
                           u"ba",
                           2,
                           "これ以上入力できません（2バイトまで）",
                           {},
                           2},
                    Change{"replacement_of_a_selection", u"http://", u"x", 1, u"x", 1, ""},
                    Change{"japanese_commit", u"", u"日本語", 3, u"日本語", 3, ""},
                    Change{"last_byte_fills", k63, k63 + u"b", 64, k63 + u"b", 64, ""},
                    Change{"double_byte_past_the_limit", k63, k63 + u"あ", 64, k63, 63, kFull},
                    Change{"half_width_katakana_counts_one", k63, k63 + u"ｱ", 64, k63 + u"ｱ", 64,
                           ""},
                    Change{"exactly_full_with_a_double_byte_character", k62, k62 + u"日", 63,
                           k62 + u"日", 63, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Refused, FieldChanges,
    testing::Values(
        // Two units each; the cursor and the kept text count them.
        Change{"emoji_left_out", u"ab", u"a\U0001F600b", 3, u"ab", 1, "「😀」は使えません"},
        // The two pairs share their first half; neither half may be kept alone.
        Change{"surrogate_pair_is_not_split", u"a\U0001F600", u"a\U0001F601", 3, u"a", 1,
               "「😁」は使えません"},
        Change{"lone_surrogate_by_its_code", u"a", u"a\xD800", 2, u"a", 1,
               "「U+D800」は使えません"},
        Change{"hangul_left_out_rest_kept", u"", u"x한y", 3, u"xy", 2, "「한」は使えません"},
        // (− and ¢ are refused on both platforms; which of 〜 and ～ is, differs.)
        Change{"look_alike_named", u"1", u"1−", 2, u"1", 1,
               "「−」は使えません（「－」を使ってください）"},
        Change{"several_named_once_each", u"", u"a\U0001F600b−c\U0001F600", 8, u"abc", 3,
               "「😀」「−」は使えません"},
        Change{"three_named_then_nado", u"", u"😀한−¢x", 6, u"x", 1,
               "「😀」「한」「−」などは使えません"},
        Change{"refused_and_full", k63, k63 + u"\U0001F600あ", 67, k63, 63,
               "「😀」は使えません　" + kFull}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    InvisibleByCode, FieldChanges,
    testing::Values(
        Change{"zero_width_space", u"", u"a\u200Bb", 3, u"ab", 2, "「U+200B」は使えません"},
        Change{"no_break_space", u"", u"a\u00A0b", 3, u"ab", 2, "「U+00A0」は使えません"},
        Change{"leading_byte_order_mark", u"", u"\uFEFFabc", 4, u"abc", 3,
               "「U+FEFF」は使えません"},
        Change{"variation_selector", u"", u"葛\uFE00", 2, u"葛", 1, "「U+FE00」は使えません"},
        Change{"ideographic_variation_selector", u"", u"辻\U000E0100", 3, u"辻", 1,
               "「U+E0100」は使えません"},
        // A mark that composes with nothing is seen as nothing on its own.
        Change{"lone_combining_mark", u"", u"x\u0302", 2, u"x", 1, "「U+0302」は使えません"},
        Change{"enclosing_mark", u"", u"1\u20DD", 2, u"1", 1, "「U+20DD」は使えません"}),
    [](const auto& info) { return std::string(info.param.name); });

// Decomposed text, as some systems hand it over, is composed first.
INSTANTIATE_TEST_SUITE_P(
    Composed, FieldChanges,
    testing::Values(
        Change{"ka_and_voiced_mark_pasted", u"", u"か\u3099", 2, u"が", 1, ""},
        Change{"a_whole_decomposed_word", u"", u"か\u3099き\u3099ハ\u309Aン", 7, u"がぎパン", 4,
               ""},
        // The mark typed after the か in the field joins it.
        Change{"voiced_mark_typed_after_ka", u"か", u"か\u3099", 2, u"が", 1, ""},
        Change{"voiced_mark_in_the_middle", u"かa", u"か\u3099a", 2, u"がa", 1, ""},
        // é is not in the code page: refused, named composed (Windows offers
        // its best fit, e, in its place).
        Change{"e_acute_pasted", u"", u"e\u0301", 2, u"", 0, kEAcuteRefused},
        // The e already there is not lost to a refused é.
        Change{"acute_typed_after_e", u"e", u"e\u0301", 2, u"e", 1, "「U+0301」は使えません"},
        // Only marks are composed: a compatibility ideograph stays itself (the
        // code page holds 﨑 apart from 崎), and so do marks it cannot join.
        Change{"compatibility_ideograph_kept", u"", u"\uFA11", 1, u"\uFA11", 1, ""},
        Change{"two_marks_that_do_not_make_one", u"", u"か\u3099\u0301", 3, u"か", 1,
               "「U+3099」「U+0301」は使えません"},
        Change{"composed_counts_as_its_bytes", k62, k62 + u"か\u3099", 64, k62 + u"が", 63, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Lines, FieldChanges,
    testing::Values(
        Change{"pasted_lines_first_only", u"", u"one\ntwo", 7, u"one", 3, kMoreLines},
        Change{"carriage_return_ends_the_line", u"", u"ab\r\ncd", 6, u"ab", 2, kMoreLines},
        Change{"a_trailing_line_break_is_dropped_unsaid", u"", u"ab\r\n", 4, u"ab", 2, ""},
        Change{"line_separator", u"", u"ab\u2028cd", 5, u"ab", 2, kMoreLines},
        Change{"full_says_full_not_lines", k63, k63 + u"bc\nd", 67, k63 + u"b", 64, kFull}),
    [](const auto& info) { return std::string(info.param.name); });

// A control character refuses the whole insertion; the field stays as it was.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, FieldChanges,
    testing::Values(Change{"nul", u"ab", std::u16string(u"abx\0y", 5), 5, u"ab", 2,
                           "制御文字（U+0000）を含むため入力しませんでした"},
                    Change{"escape_alone", u"", u"\x1b", 1, u"", 0,
                           "制御文字（U+001B）を含むため入力しませんでした"},
                    Change{"terminal_colour_codes", u"", u"a\x1b[31mb", 7, u"", 0,
                           "制御文字（U+001B）を含むため入力しませんでした"},
                    Change{"tab", u"", u"a\tb", 3, u"", 0,
                           "制御文字（U+0009）を含むため入力しませんでした"},
                    Change{"delete", u"", u"a\x7f", 2, u"", 0,
                           "制御文字（U+007F）を含むため入力しませんでした"},
                    Change{"c1_control", u"", u"a\u0085b", 3, u"", 0,
                           "制御文字（U+0085）を含むため入力しませんでした"},
                    Change{"over_a_selection_keeps_it", u"http://", u"\x01", 1, u"http://", 7,
                           "制御文字（U+0001）を含むため入力しませんでした"},
                    Change{"in_the_middle_cursor_stays", u"abcd",
                           u"ab\x01"
                           u"cd",
                           3, u"abcd", 2, "制御文字（U+0001）を含むため入力しませんでした"},
                    // What follows the first line is not looked at: it is not taken.
                    Change{"after_the_first_line", u"", u"ab\n\x1b", 4, u"ab", 2, kMoreLines}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kAddressSpace = "アドレスに使えない空白を含むため入力しませんでした";

// An address field also refuses, whole, what would end its attribute.
INSTANTIATE_TEST_SUITE_P(
    Addresses, FieldChanges,
    testing::Values(
        Change{"quote_and_handler", u"http://", u"http://x\" onmouseover=\"alert(1)", 32,
               u"http://", 7, "アドレスに使えない「\"」を含むため入力しませんでした",
               FieldKind::Address},
        Change{"tag_end", u"http://a", u"http://a\"><script>", 18, u"http://a", 8,
               "アドレスに使えない「\"」を含むため入力しませんでした", FieldKind::Address},
        Change{"less_than", u"http://", u"http://<", 8, u"http://", 7,
               "アドレスに使えない「<」を含むため入力しませんでした", FieldKind::Address},
        Change{"greater_than", u"http://", u"http://>", 8, u"http://", 7,
               "アドレスに使えない「>」を含むため入力しませんでした", FieldKind::Address},
        Change{"space_typed", u"http://a", u"http://a ", 9, u"http://a", 8, kAddressSpace,
               FieldKind::Address},
        Change{"ideographic_space", u"http://a", u"http://a　b", 10, u"http://a", 8, kAddressSpace,
               FieldKind::Address},
        Change{"no_break_space", u"", u"http://a\u00A0b", 10, u"", 0,
               "アドレスに使えない「U+00A0」を含むため入力しませんでした", FieldKind::Address},
        Change{"ordinary_address_taken", u"http://", u"http://www.example.jp/a?b=1&c=%20#x", 35,
               u"http://www.example.jp/a?b=1&c=%20#x", 35, "", FieldKind::Address},
        // Between tags the same characters are the user's to write.
        Change{"text_takes_them", u"", u"<b>\"a b\"</b>", 12, u"<b>\"a b\"</b>", 12, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PromptField, ShowsCharactersOrTheirCodes) {
  EXPECT_EQ(forms::shownCharacter(U'あ'), "あ");
  EXPECT_EQ(forms::shownCharacter(U'\u3099'), "U+3099");
  EXPECT_EQ(forms::shownCharacter(U'\u0301'), "U+0301");
  EXPECT_EQ(forms::shownCharacter(0x1F), "U+001F");
  EXPECT_EQ(forms::shownCharacter(0x110000), "U+110000");
}

TEST(PromptField, AddressFieldTakesOnlyWhatCanBeTyped) {
  using text::Text;
  EXPECT_TRUE(forms::fitsField(Text("http://a.jp/?q=1&r=2"), FieldKind::Address));
  for (const char* bad : {"http://a b", "http://a\"", "http://<a>", "http://a>"}) {
    EXPECT_TRUE(forms::fitsField(Text::fromBytes(bad))) << bad;
    EXPECT_FALSE(forms::fitsField(Text::fromBytes(bad), FieldKind::Address)) << bad;
  }
  EXPECT_FALSE(forms::fitsField(Text::fromBytes("http://a\x81\x40"), FieldKind::Address));  // 　
}

}  // namespace
