// SPDX-License-Identifier: MIT
#include "tagbuilder/composition.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/scripted_toolkit.h"
#include "tagbuilder/procedure_form.h"
#include "text/cp932.h"

namespace {

using support::ProgramEnded;
using support::ScriptedToolkit;
using tagbuilder::TagSettings;
using text::Text;

// Checks how tag settings become an HTML fragment, and what the OK command does with the result.
// The first half is a table: builders prepare the settings of each mode, a case adds its flags and
// check states, and one parameterised test compares the composed fragment as UTF-8. The second
// half runs BUTTON6_ON against a scripted toolkit and compares the recorded calls, so the order of
// reading checks, filling the clipboard, reporting and ending is fixed as well.
Text cp(std::u8string_view s) { return text::cp932(s); }
std::string shown(const Text& t) { return ScriptedToolkit::visible(t); }

// Settings as a mode command leaves them: no scrolling, no flags.
TagSettings textMode(std::u8string_view text, const char* size, const char* colour) {
  TagSettings t;
  t.TAG_TEXT = cp(text);
  t.FONT_SIZE = Text::fromBytes(size);
  t.FONT_COLOR = Text::fromBytes(colour);
  // This has to be set: an empty attribute, the default, means scrolling without attributes, not
  // no scrolling.
  t.MARQUEE_ATTR = Text("no");
  return t;
}

// The address goes into TAG_TEXT and the visible caption into LINK_TEXT, so a link uses the text
// field for its target.
TagSettings linkMode(std::u8string_view url, std::u8string_view caption, const char* colour) {
  TagSettings t = textMode(url, "3", colour);
  t.TAG_MODE = tagbuilder::kLinkMode;
  t.LINK_TEXT = cp(caption);
  return t;
}

// Size and colour stay unset because an image fragment does not use them.
TagSettings imageMode(std::u8string_view url, bool shrink) {
  TagSettings t;
  t.TAG_MODE = tagbuilder::kImageMode;
  t.TAG_TEXT = cp(url);
  t.MARQUEE_ATTR = Text("no");
  if (shrink) t.SHRINK_FLAG = Text("on");
  return t;
}

// The checks are the states of CHECK1 to CHECK4 in that order: bold, italic, underline and
// strike-through. A state of 1 applies the style.
struct FragmentCase {
  const char* name;
  TagSettings tag;
  std::array<int, 4> checks;
  std::string expected;  // UTF-8
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of a dump of the object's bytes.
void PrintTo(const FragmentCase& c, std::ostream* os) { *os << c.name; }

class Fragments : public testing::TestWithParam<FragmentCase> {};

TEST_P(Fragments, AreComposedFromTheSettings) {
  const FragmentCase& c = GetParam();
  EXPECT_EQ(shown(tagbuilder::composeFragment(c.tag, c.checks)), c.expected);
}

std::vector<FragmentCase> workedExamples() {
  const char* const url = "http://example.jp/a.gif";
  std::vector<FragmentCase> cases;
  cases.push_back({"text_plain",
                   textMode(u8"abc", "3", "#000000"),
                   {0, 0, 0, 0},
                   R"(<FONT SIZE="3" COLOR="#000000">abc</FONT>)"});
  {
    TagSettings t = textMode(u8"abc", "3", "#000000");
    t.CENTER_FLAG = Text("on");
    t.BREAK_FLAG = Text("on");
    // Shows the nesting from outside in: centring, strike-through, bold, font. The line break
    // follows the closing CENTER tag and is not enclosed by it.
    cases.push_back(
        {"text_bold_strike_centred_break",
         t,
         {1, 0, 0, 1},
         R"(<CENTER><S><B><FONT SIZE="3" COLOR="#000000">abc</FONT></B></S></CENTER><BR>)"});
  }
  {
    TagSettings t = textMode(u8"abc", "5", "#FF0000");
    // Each attribute text brings its own leading blank, since it is put directly behind the tag
    // name or the attribute before it.
    t.MARQUEE_ATTR = Text(" DIRECTION=\"right\"");
    t.SPEED_ATTR = Text(" SCROLLDELAY=\"10\" SCROLLAMOUNT=\"10\"");
    cases.push_back({"text_italic_scrolling_right_fast",
                     t,
                     {0, 1, 0, 0},
                     R"(<MARQUEE DIRECTION="right" SCROLLDELAY="10" SCROLLAMOUNT="10">)"
                     R"(<I><FONT SIZE="5" COLOR="#FF0000">abc</FONT></I></MARQUEE>)"});
  }
  {
    TagSettings t = textMode(u8"abc", "3", "#000000");
    // An empty attribute text still scrolls and yields a bare MARQUEE tag. That is why "no" is
    // needed as the value for off.
    t.MARQUEE_ATTR = Text();
    cases.push_back({"text_scrolling_with_defaults",
                     t,
                     {0, 0, 0, 0},
                     R"(<MARQUEE><FONT SIZE="3" COLOR="#000000">abc</FONT></MARQUEE>)"});
  }
  cases.push_back({"link_underlined",
                   linkMode(u8"http://example.jp/", u8"xyz", "#0000FF"),
                   {0, 0, 1, 0},
                   R"(<U><A HREF="http://example.jp/" TARGET="_blank">)"
                   R"(<FONT SIZE="3" COLOR="#0000FF">xyz</FONT></A></U>)"});
  // The shrunken image uses the address twice, as the link's target and as the picture's source,
  // so that a click on the thumbnail opens the full picture.
  cases.push_back({"image_thumbnail",
                   imageMode(u8"http://example.jp/a.gif", true),
                   {0, 0, 0, 0},
                   std::string(R"(<A HREF=")") + url + R"("><IMG SRC=")" + url +
                       R"(" WIDTH="200" HEIGHT="150" BORDER="0"></A>)"});
  {
    TagSettings t = imageMode(u8"http://example.jp/a.gif", false);
    t.CENTER_FLAG = Text("on");
    t.BREAK_FLAG = Text("on");
    cases.push_back({"image_centred_break",
                     t,
                     {0, 0, 0, 0},
                     std::string(R"(<CENTER><IMG SRC=")") + url + R"("></CENTER><BR>)"});
  }
  {
    TagSettings t = imageMode(u8"http://example.jp/a.gif", false);
    // In image mode scrolling and its speed wrap the IMG element just as they wrap a font element
    // in text mode.
    t.MARQUEE_ATTR = Text(" DIRECTION=\"down\" HEIGHT=\"120\"");
    t.SPEED_ATTR = Text(" SCROLLDELAY=\"200\" SCROLLAMOUNT=\"3\"");
    cases.push_back({"image_scrolling_down_slow",
                     t,
                     {0, 0, 0, 0},
                     std::string(R"(<MARQUEE DIRECTION="down" HEIGHT="120" SCROLLDELAY="200" )") +
                         R"(SCROLLAMOUNT="3"><IMG SRC=")" + url + R"("></MARQUEE>)"});
  }
  return cases;
}

// The case name becomes part of the test name, so it must be unique in its list and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Fragments, testing::ValuesIn(workedExamples()),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<FragmentCase> edgeCases() {
  std::vector<FragmentCase> cases;
  cases.push_back({"japanese_text",
                   textMode(u8"こんにちは、世界", "4", "#FF8000"),
                   {0, 0, 0, 0},
                   R"(<FONT SIZE="4" COLOR="#FF8000">こんにちは、世界</FONT>)"});
  cases.push_back({"all_four_styles_s_u_i_b_from_outside",
                   textMode(u8"太字", "3", "#000000"),
                   {1, 1, 1, 1},
                   R"(<S><U><I><B><FONT SIZE="3" COLOR="#000000">太字</FONT></B></I></U></S>)"});
  // A check box may report states other than 0 and 1. Neither 2 nor -1 counts as ticked, so the
  // comparison must be with 1 and not with "non-zero".
  cases.push_back({"only_state_1_applies_a_style",
                   textMode(u8"abc", "3", "#000000"),
                   {2, -1, 0, 2},
                   R"(<FONT SIZE="3" COLOR="#000000">abc</FONT>)"});
  cases.push_back({"size_minus_one_as_is",
                   textMode(u8"a", "-1", "#000000"),
                   {0, 0, 0, 0},
                   R"(<FONT SIZE="-1" COLOR="#000000">a</FONT>)"});
  cases.push_back({"size_zero_as_is",
                   textMode(u8"a", "0", "#000000"),
                   {0, 0, 0, 0},
                   R"(<FONT SIZE="0" COLOR="#000000">a</FONT>)"});
  cases.push_back({"markup_in_text_not_escaped",
                   textMode(u8"<b>&\"x\"</b>", "3", "#000000"),
                   {0, 0, 0, 0},
                   R"(<FONT SIZE="3" COLOR="#000000"><b>&"x"</b></FONT>)"});
  cases.push_back({"markup_in_link_not_escaped",
                   linkMode(u8"http://a.jp/?q=\"1\"&r=<2>", u8"リンク<&>", "#000000"),
                   {0, 0, 0, 0},
                   R"(<A HREF="http://a.jp/?q="1"&r=<2>" TARGET="_blank">)"
                   R"(<FONT SIZE="3" COLOR="#000000">リンク<&></FONT></A>)"});
  {
    // Each of these settings and checks would show in text mode. The bare IMG tag proves that
    // image mode passes over them.
    TagSettings t = imageMode(u8"ここをアドレスに入替", false);
    t.FONT_SIZE = Text("7");
    t.FONT_COLOR = Text("#FF0000");
    cases.push_back({"image_ignores_checks_size_colour",
                     t,
                     {1, 1, 1, 1},
                     R"(<IMG SRC="ここをアドレスに入替">)"});
  }
  {
    TagSettings t = textMode(u8"abc", "3", "#000000");
    t.MARQUEE_ATTR = Text();
    // Speed is appended whenever scrolling is on, even if the scrolling text itself is empty. The
    // next speed case is the counterpart, where "no" suppresses it.
    t.SPEED_ATTR = Text(" SCROLLDELAY=\"200\" SCROLLAMOUNT=\"3\"");
    cases.push_back({"empty_scrolling_keeps_speed",
                     t,
                     {0, 0, 0, 0},
                     R"(<MARQUEE SCROLLDELAY="200" SCROLLAMOUNT="3">)"
                     R"(<FONT SIZE="3" COLOR="#000000">abc</FONT></MARQUEE>)"});
  }
  {
    TagSettings t = textMode(u8"abc", "3", "#000000");
    t.SPEED_ATTR = Text(" SCROLLDELAY=\"10\" SCROLLAMOUNT=\"10\"");
    cases.push_back({"speed_without_scrolling_has_no_effect",
                     t,
                     {0, 0, 0, 0},
                     R"(<FONT SIZE="3" COLOR="#000000">abc</FONT>)"});
  }
  {
    TagSettings t = linkMode(u8"http://a.jp/", u8"ａ", "#00FF00");
    t.MARQUEE_ATTR = Text(" BEHAVIOR=\"alternate\" DIRECTION=\"down\" HEIGHT=\"100\"");
    t.CENTER_FLAG = Text("on");
    t.BREAK_FLAG = Text("on");
    // With all wrappers present the order is CENTER, MARQUEE, style, link, font, and the BR comes
    // last, outside them all.
    cases.push_back(
        {"centring_encloses_scrolling_break_outside",
         t,
         {0, 0, 0, 1},
         R"(<CENTER><MARQUEE BEHAVIOR="alternate" DIRECTION="down" HEIGHT="100"><S>)"
         R"(<A HREF="http://a.jp/" TARGET="_blank"><FONT SIZE="3" COLOR="#00FF00">ａ</FONT></A>)"
         R"(</S></MARQUEE></CENTER><BR>)"});
  }
  {
    // Flags count only when exactly "on"; scrolling is off only for exactly "no".
    TagSettings t = textMode(u8"abc", "3", "#000000");
    // "NO" is not the value for off, so it is taken as attribute text and lands directly behind
    // the tag name, giving MARQUEENO. The closing tag does not depend on it.
    t.MARQUEE_ATTR = Text("NO");
    t.CENTER_FLAG = Text("ON");
    // The trailing blank alone makes this differ from "on", so no BR appears.
    t.BREAK_FLAG = Text("on ");
    cases.push_back({"flags_compared_exactly",
                     t,
                     {0, 0, 0, 0},
                     R"(<MARQUEENO><FONT SIZE="3" COLOR="#000000">abc</FONT></MARQUEE>)"});
  }
  {
    TagSettings t = textMode(u8"abc", "3", "#000000");
    t.TAG_MODE = 7;  // anything but 1 and 2 is text
    // Set to show that the caption is left out unless the mode is that of a link.
    t.LINK_TEXT = Text("unused");
    cases.push_back(
        {"unknown_mode_is_text", t, {0, 0, 0, 0}, R"(<FONT SIZE="3" COLOR="#000000">abc</FONT>)"});
  }
  {
    TagSettings t = imageMode(u8"http://a.jp/b.png", false);
    t.SHRINK_FLAG = Text("On");
    cases.push_back(
        {"shrink_only_when_exactly_on", t, {0, 0, 0, 0}, R"(<IMG SRC="http://a.jp/b.png">)"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, Fragments, testing::ValuesIn(edgeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- BUTTON6_ON -----------------------------------------------------------

class OkCommand : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so recorded calls, check states and the
  // clipboard start afresh.
  ScriptedToolkit ui{procedure_form::kForm};
  forms::FormRef form = ScriptedToolkit::kMainForm;
};

TEST_F(OkCommand, TextModeReadsChecksCopiesReportsAndEnds) {
  TagSettings tag = textMode(u8"日本語", "3", "#000000");
  ui.setCheck("CHECK1", 1);
  // State 2 is read like the others but adds no underline, so the expected fragment has only the
  // bold of CHECK1.
  ui.setCheck("CHECK3", 2);
  try {
    tagbuilder::BUTTON6_ON(ui, tag, form);
    // Reached only if the command comes back. With the message answered by the default kOk it must
    // leave through ProgramEnded.
    FAIL() << "BUTTON6_ON returned";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  const std::string fragment = R"(<B><FONT SIZE="3" COLOR="#000000">日本語</FONT></B>)";
  // The whole list is compared, so an added, missing or reordered call fails. The four checks are
  // read before the clipboard is touched, and the program ends after the message.
  EXPECT_EQ(ui.calls(), (std::vector<std::string>{
                            "GetCheck CHECK1",
                            "GetCheck CHECK2",
                            "GetCheck CHECK3",
                            "GetCheck CHECK4",
                            "ClipboardClear",
                            "ClipboardSetText " + fragment,
                            "ShowMessage タグ作成完了！|クリッブボードにコーピーされました|0|3",
                            "EndProgram 0",
                        }));
  // The command overwrites TAG_TEXT with the finished fragment, so the text that was entered is no
  // longer there after it has run.
  EXPECT_EQ(shown(tag.TAG_TEXT), fragment);
  EXPECT_EQ(shown(ui.clipboard()), fragment);
}

TEST_F(OkCommand, LinkModeReadsChecks) {
  TagSettings tag = linkMode(u8"http://a.jp/", u8"リンク", "#123456");
  ui.setCheck("CHECK4", 1);
  EXPECT_THROW(tagbuilder::BUTTON6_ON(ui, tag, form), ProgramEnded);
  // A link takes the same styles as a text, so its checks are read first too. The ticked CHECK4
  // then puts the strike-through around the anchor.
  EXPECT_EQ(ui.calls().front(), "GetCheck CHECK1");
  EXPECT_EQ(shown(ui.clipboard()), R"(<S><A HREF="http://a.jp/" TARGET="_blank">)"
                                   R"(<FONT SIZE="3" COLOR="#123456">リンク</FONT></A></S>)");
}

TEST_F(OkCommand, ImageModeDoesNotReadTheChecks) {
  TagSettings tag = imageMode(u8"http://a.jp/画像.jpg", false);
  // The tick would give bold in the other modes. Here it must leave no trace, neither a GetCheck
  // call nor a tag.
  ui.setCheck("CHECK1", 1);
  EXPECT_THROW(tagbuilder::BUTTON6_ON(ui, tag, form), ProgramEnded);
  EXPECT_EQ(ui.calls(), (std::vector<std::string>{
                            "ClipboardClear",
                            R"(ClipboardSetText <IMG SRC="http://a.jp/画像.jpg">)",
                            "ShowMessage タグ作成完了！|クリッブボードにコーピーされました|0|3",
                            "EndProgram 0",
                        }));
}

TEST_F(OkCommand, EndsOnlyWhenTheMessageAnswersOk) {
  TagSettings tag = textMode(u8"abc", "3", "#000000");
  // Any queued answer but kOk would do less here than end the program: the command returns
  // normally, and the clipboard has already been filled by then.
  ui.queueMessageResult(forms::results::kCancel);
  tagbuilder::BUTTON6_ON(ui, tag, form);
  EXPECT_EQ(ui.calls().back(), "ShowMessage タグ作成完了！|クリッブボードにコーピーされました|0|3");
  EXPECT_EQ(shown(ui.clipboard()), R"(<FONT SIZE="3" COLOR="#000000">abc</FONT>)");
}

TEST_F(OkCommand, RunTimeErrorStopsBeforeTheClipboard) {
  TagSettings tag = textMode(u8"abc", "3", "#000000");
  // With CHECK3 gone from the form, the first two reads succeed and the third raises the error.
  ui.setControlNames({"CHECK1", "CHECK2", "CHECK4"});
  try {
    tagbuilder::BUTTON6_ON(ui, tag, form);
    FAIL() << "no run-time error";
  } catch (const forms::RuntimeError& e) {
    EXPECT_EQ(e.number, forms::error::kNoSuchControl);
  }
  EXPECT_EQ(ui.calls().back(), "GetCheck CHECK3");
  // The settings and the clipboard are written only after all the checks have been read, so a
  // failed read leaves both as they were.
  EXPECT_EQ(shown(tag.TAG_TEXT), "abc");
  EXPECT_TRUE(ui.clipboard().empty());
}

}  // namespace
