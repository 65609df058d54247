// SPDX-License-Identifier: MIT
// Which X11 targets the program offers while it holds the clipboard text
// itself, and which requests it leaves to Qt's answer.
#include "linux/x11_text_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace desktop::x11_text_requests {
namespace {

using clipboard_keeper::TextForms;

TEST(X11TextRequests, OnlyTargetsQtFillsRightAreOfferedAndAnswered) {
  const std::vector<std::string_view> always{"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING",
                                             "text/plain"};
  std::vector<std::string_view> withString = always;
  withString.emplace_back("STRING");
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<std::string_view> offered;
  };
  const std::vector<Case> cases = {
      {"ascii", "<B>abc</B>", withString},
      {"latin-1", "caf\xC3\xA9 \xC2\xBD \xC2\xA2\xC2\xA3\xC2\xAC", withString},
      {"japanese", "<B>日本語〜「ＯＫ」</B>", always},
      // Look-alikes that code page 932 maps to other characters; ¢ £ ¬ alone
      // would be Latin-1, the others are not.
      {"look-alikes", "<B>波～−¢£¬‖</B>", always},
      {"non-ASCII link", "<A HREF=\"http://example.com/パス?q=値\">ここ ²</A>", always},
      {"carriage return", "a\rb", always},  // not a STRING character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextForms text(c.utf8);
    EXPECT_EQ(targets(text), c.offered);
    for (std::string_view target : c.offered) {
      EXPECT_EQ(answerFor(target, text), target == "TARGETS" ? Answer::kTargets : Answer::kQt)
          << target;
    }
    // Qt would answer these too, with the wrong bytes or with none.
    for (std::string_view target :
         {"TEXT", "COMPOUND_TEXT", "text/plain;charset=utf-8", "text/html", "SAVE_TARGETS", ""}) {
      EXPECT_EQ(answerFor(target, text), Answer::kRefused) << target;
    }
    const bool latin1 = c.offered.size() == withString.size();
    EXPECT_EQ(answerFor("STRING", text), latin1 ? Answer::kQt : Answer::kRefused);
  }
}

}  // namespace
}  // namespace desktop::x11_text_requests
