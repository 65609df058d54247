// SPDX-License-Identifier: MIT
// Window titles as WM_NAME carries them, in every locale.
#include "linux/compound_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name becomes the suffix of the generated test's name, so it must be unique in the list and
// hold only letters, digits and underscores.
struct Case {
  const char* name;
  std::u32string title;
  bool compound;
  std::string bytes;
};

class X11TextProperty : public testing::TestWithParam<Case> {};

TEST_P(X11TextProperty, IsStringOrCompoundText) {
  const Case& c = GetParam();
  const desktop::TextProperty p = desktop::x11TextProperty(c.title);
  EXPECT_EQ(p.compound, c.compound);
  EXPECT_EQ(p.bytes, c.bytes);
}

// Japanese bytes are JIS codes with the high bit set: 日 is 0x467C, so C6 FC follows the escape
// that puts that set in the upper half. ASCII stays in the lower half, which is why "Ver1.04"
// needs no escape after kanji, while é, whose Latin-1 half was displaced, needs ESC - A first.
INSTANTIATE_TEST_SUITE_P(
    Titles, X11TextProperty,
    testing::Values(Case{"ascii_is_string", U"ZORVANE.EXE", false, "ZORVANE.EXE"},
                    Case{"latin1_is_string", U"café ½", false, "caf\xE9 \xBD"},
                    Case{"the_main_title", U"Zorvane編集ツール　Ver1.04", true,
                         "Zorvane\x1B$)B\xCA\xD4\xBD\xB8\xA5\xC4\xA1\xBC\xA5\xEB\xA1\xA1Ver1.04"},
                    Case{"half_width_katakana", U"ｷｬﾝｾﾙ", true, "\x1B)I\xB7\xAC\xDD\xBE\xD9"},
                    Case{"latin1_designated_back", U"é日é", true, "\xE9\x1B$)B\xC6\xFC\x1B-A\xE9"},
                    // Not in JIS X 0208: a UTF-8 segment, after which ASCII is named again.
                    Case{"nec_extension_in_utf8", U"①a", true, "\x1B%G\xE2\x91\xA0\x1B%@\x1B(Ba"},
                    Case{"emoji_in_utf8", U"😀", true, "\x1B%G\xF0\x9F\x98\x80\x1B%@"},
                    Case{"empty", U"", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
