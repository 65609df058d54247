// SPDX-License-Identifier: MIT
// Texts at the edge of the wide-character API.
#include "win32/wide_text.h"

#include <gtest/gtest.h>

namespace {

using forms::win32::textOf;
using forms::win32::wideOf;
using text::Text;

TEST(WideText, CodePageTextsBecomeUtf16AndBack) {
  const Text fragment = Text::fromBytes("<B>\x93\xFA\x96\x7B\x8C\xEA\x81\x60</B>");  // 日本語～
  const auto wide = wideOf(fragment);
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(*wide, L"<B>日本語～</B>");
  const text::Encoding back = textOf(*wide);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.text, fragment);
}

TEST(WideText, NothingBecomesAQuestionMark) {
  EXPECT_FALSE(wideOf(Text::fromBytes("a\x80")).has_value());  // no character of the code page
  EXPECT_FALSE(wideOf(Text::fromBytes("\x93")).has_value());   // a lead byte alone
  const text::Encoding refused = textOf(L"ab\u301Cc");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(*refused.refused, 0x301Cu);
  EXPECT_EQ(refused.text.bytes().find('?'), std::string::npos);
  const text::Encoding lone = textOf(std::wstring(1, wchar_t(0xD800)));
  EXPECT_FALSE(lone.ok());
}

}  // namespace
