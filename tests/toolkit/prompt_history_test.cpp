// SPDX-License-Identifier: MIT
// What a prompt asked again says on its hint line.
#include "toolkit/prompt_history.h"

#include <gtest/gtest.h>

#include "text/cp932.h"

namespace {

using forms::PromptHistory;
using text::Text;

const Text kTitle("t"), kPrompt("p"), kDefault("http://");

TEST(PromptHistory, NamesWhatTheSamePromptHadWhenAskedAgain) {
  PromptHistory history;
  EXPECT_EQ(history.hintFor(kTitle, kPrompt, kDefault), "");

  history.closed(kTitle, kPrompt, kDefault, std::nullopt);
  EXPECT_EQ(history.hintFor(kTitle, kPrompt, kDefault), "この入力は省略できません");
  history.closed(kTitle, kPrompt, kDefault, Text());
  EXPECT_EQ(history.hintFor(kTitle, kPrompt, kDefault), "何も入力されていません");
  history.closed(kTitle, kPrompt, kDefault, text::cp932(u8"ｈｔｔｐ：日本"));
  EXPECT_EQ(history.hintFor(kTitle, kPrompt, kDefault),
            "「ｈｔｔｐ：日本」は受け付けられませんでした");

  // Another prompt, or the same one after something else, starts afresh.
  EXPECT_EQ(history.hintFor(kTitle, Text("other"), kDefault), "");
  EXPECT_EQ(history.hintFor(kTitle, kPrompt, Text()), "");
  history.forget();
  EXPECT_EQ(history.hintFor(kTitle, kPrompt, kDefault), "");
}

TEST(PromptHistory, AnAnswerThatIsNoTextIsNotShown) {
  EXPECT_EQ(forms::askedAgainHint(Text::fromBytes("\x81")), "入力は受け付けられませんでした");
}

}  // namespace
