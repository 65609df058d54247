// SPDX-License-Identifier: MIT
// The rules every toolkit shares for control names and the prompt's texts.
#include "toolkit/names.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp932.h"
#include "toolkit/prompt_rules.h"
#include "toolkit/toolkit.h"

namespace {

TEST(Names, HaveOneToTwentyOneCharacters) {
  EXPECT_FALSE(forms::isValidName(""));
  EXPECT_TRUE(forms::isValidName("A"));
  EXPECT_TRUE(forms::isValidName(std::string(21, 'A')));
  EXPECT_FALSE(forms::isValidName(std::string(22, 'A')));
}

TEST(Names, CompareWithoutLetterCase) {
  EXPECT_TRUE(forms::sameName("radio17", "RADIO17"));
  EXPECT_TRUE(forms::sameName("Button6", "bUTTON6"));
  EXPECT_FALSE(forms::sameName("RADIO1", "RADIO17"));
  EXPECT_FALSE(forms::sameName("GROUP_1", "GROUP-1"));
  // Only ASCII letters fold: other bytes compare as they are.
  EXPECT_FALSE(forms::sameName("\xE9", "\xC9"));
  EXPECT_EQ(forms::upperName("text1_click"), "TEXT1_CLICK");
}

TEST(PromptRules, SixtyFourBytesOfCodePageText) {
  EXPECT_TRUE(forms::fitsPromptLimit(text::Text::fromBytes(std::string(64, 'a'))));
  EXPECT_FALSE(forms::fitsPromptLimit(text::Text::fromBytes(std::string(65, 'a'))));
  // 32 two-byte characters fill it; a lone lead byte is no text of the code page.
  EXPECT_TRUE(forms::fitsPromptLimit(
      text::cp932(u8"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみ")));
  EXPECT_FALSE(forms::fitsPromptLimit(text::Text::fromBytes("\x82")));
}

TEST(PromptRules, TheFieldTakesNoControlCharacter) {
  for (const char32_t c : {0x00, 0x09, 0x0A, 0x1B, 0x1F, 0x7F, 0x80, 0x85, 0x9F}) {
    EXPECT_TRUE(forms::isControlCharacter(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (const char32_t c : {0x20, 0x7E, 0xA0, 0x3000, 0xFF61}) {
    EXPECT_FALSE(forms::isControlCharacter(c)) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_TRUE(forms::fitsField(text::Text::fromBytes("a b\xB1\x93\xFA")));  // a b ｱ日
  EXPECT_FALSE(forms::fitsField(forms::cancelMarker()));
  for (const char* bad : {"a\tb", "\x7F", "\x82"}) {
    EXPECT_FALSE(forms::fitsField(text::Text::fromBytes(bad))) << bad;
  }
  EXPECT_FALSE(forms::fitsField(text::Text::fromBytes(std::string("a\0b", 3))));
  EXPECT_FALSE(forms::fitsField(text::Text::fromBytes(std::string(65, 'a'))));
}

}  // namespace
