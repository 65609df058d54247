// SPDX-License-Identifier: MIT
// What the prompt's field lets in when a toolkit checks each change itself.
#include "toolkit/prompt_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using forms::fitField;

struct Change {
  const char* name;
  std::u32string before, after;
  std::size_t cursor;
  std::u32string kept;
  std::size_t keptCursor;
  bool hinted;
};

class FieldChanges : public testing::TestWithParam<Change> {};

TEST_P(FieldChanges, KeepWhatFitsTheCodePage) {
  const Change& c = GetParam();
  const forms::FieldFit fit = fitField(c.before, c.after, c.cursor);
  EXPECT_EQ(fit.text, c.kept);
  EXPECT_EQ(fit.cursor, c.keptCursor);
  EXPECT_EQ(!fit.hint.empty(), c.hinted) << fit.hint;
}

const std::u32string k63(63, U'a');

INSTANTIATE_TEST_SUITE_P(
    Prompt, FieldChanges,
    testing::Values(Change{"typed", U"ab", U"abc", 3, U"abc", 3, false},
                    Change{"typed_in_the_middle", U"ac", U"abc", 2, U"abc", 2, false},
                    Change{"deleted", U"abc", U"ac", 1, U"ac", 1, false},
                    Change{"emoji_left_out", U"ab", U"a\U0001F600b", 2, U"ab", 1, true},
                    Change{"hangul_left_out_rest_kept", U"", U"x한y", 3, U"xy", 2, true},
                    Change{"pasted_lines_first_only", U"", U"one\ntwo", 7, U"one", 3, false},
                    Change{"last_byte_fills", k63, k63 + U"b", 64, k63 + U"b", 64, false},
                    Change{"double_byte_past_the_limit", k63, k63 + U"あ", 64, k63, 63, true},
                    Change{"japanese_commit", U"", U"日本語", 3, U"日本語", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PromptHints, NameTheCharacterAndWhatToTypeInstead) {
  EXPECT_EQ(forms::refusedCharacterHint(U'\U0001F600'), "「😀」は使えません");
  EXPECT_EQ(forms::refusedCharacterHint(0x200B), "「U+200B」は使えません");
  EXPECT_EQ(forms::refusedCharacterHint(0x2212), "「−」は使えません（「－」を使ってください）");
  EXPECT_EQ(forms::fullFieldHint(64), "これ以上入力できません（64バイトまで）");
}

}  // namespace
