// SPDX-License-Identifier: MIT
// The text types both keepers offer: which bytes each name carries, and the
// Latin-1 form that STRING needs.
#include "clipboard_keeper/text_types.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace clipboard_keeper {
namespace {

TEST(Latin1FromUtf8, KeepsOnlyWhatStringCanCarry) {
  struct Case {
    std::string utf8;
    std::optional<std::string> latin1;
  };
  const std::vector<Case> cases = {
      {"", std::string()},
      {"<B>abc</B>", std::string("<B>abc</B>")},
      {"caf\xC3\xA9 \xC2\xBD", std::string("caf\xE9 \xBD")},
      {"\xC3\xBF", std::string("\xFF")},    // U+00FF, the last one
      {"a\tb\nc", std::string("a\tb\nc")},  // the two control characters allowed
      {"a\rb", std::nullopt},               // other control characters are not
      {"\x7F", std::nullopt},               // DEL
      {"\xC2\x85", std::nullopt},           // C1 control U+0085
      {"\xC4\x80", std::nullopt},           // U+0100
      {"日本", std::nullopt},
      {"\xC0\x80", std::nullopt},              // overlong NUL
      {"\xC3", std::nullopt},                  // cut short
      {"\xC3\x28", std::nullopt},              // bad continuation
      {std::string("a\0b", 3), std::nullopt},  // NUL
  };
  for (const auto& c : cases) {
    EXPECT_EQ(latin1FromUtf8(c.utf8), c.latin1) << c.utf8;
  }
}

TEST(TextForms, EachFormItsBytesSharedWherePossible) {
  const TextForms japanese("日本語");
  EXPECT_EQ(japanese.resolve(TextForm::kLatin1), std::nullopt);
  EXPECT_EQ(japanese.resolve(TextForm::kLatin1ElseUtf8), TextForm::kUtf8);
  EXPECT_EQ(japanese.bytes(TextForm::kLatin1), nullptr);
  EXPECT_EQ(*japanese.bytes(TextForm::kLatin1ElseUtf8), "日本語");

  const TextForms latin1("caf\xC3\xA9");
  EXPECT_EQ(latin1.resolve(TextForm::kLatin1ElseUtf8), TextForm::kLatin1);
  EXPECT_EQ(*latin1.bytes(TextForm::kLatin1), "caf\xE9");
  EXPECT_EQ(*latin1.bytes(TextForm::kUtf8), "caf\xC3\xA9");

  // ASCII is its own Latin-1 form: one copy.
  const TextForms ascii("<B>abc</B>");
  EXPECT_EQ(ascii.bytes(TextForm::kLatin1), ascii.bytes(TextForm::kUtf8));
}

}  // namespace
}  // namespace clipboard_keeper
