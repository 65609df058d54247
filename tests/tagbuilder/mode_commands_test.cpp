// SPDX-License-Identifier: MIT
#include "tagbuilder/mode_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scripted_toolkit.h"
#include "tagbuilder/composition.h"
#include "tagbuilder/option_groups.h"
#include "tagbuilder/procedure_form.h"
#include "text/cp932.h"

namespace {

using support::ScriptedToolkit;
using tagbuilder::TagSettings;
using text::Text;
using Lines = std::vector<std::string>;

// Plays scripted answers and colours to the three mode button procedures, then compares the
// recorded toolkit calls, the stored settings and the control states. Input has to be queued
// before a procedure runs, because the prompts consume it in queue order during the call. The
// fixture's toolkit and settings are shared by everything inside one test, so the loops that run
// several modes reset the toolkit and look up the status label again before each pass. Later tests
// mix in option clicks before or after the mode button, raise platform errors, and follow one link
// through to the clipboard.
std::string shown(const Text& t) { return ScriptedToolkit::visible(t); }

// A scripted answer that stands for "ｷｬﾝｾﾙ".
constexpr const char* kCancel = "<cancel>";

// A recorded prompt is its title, its question and the text already in the field, joined by bars.
// This one ends in a bar because the field starts out empty.
const std::string kTextPrompt = "InputText 変換前文字列入力|文字列を入力して下さい|";
// The address prompts ask through an address field.
const std::string kImagePrompt =
    "InputText 表示する画像のＵＲＬ入力|ＵＲＬを http:// から入力して下さい|http:// (address)";
const std::string kLinkPrompt =
    "InputText ショートカット先のＵＲＬ入力|リンク先ページファイル名を http:// から入力|http:// "
    "(address)";
// Without the "(address)" mark this is an ordinary field, so a caption may hold quotes, spaces and
// angle brackets that an address may not.
const std::string kCaptionPrompt = "InputText リンク文字のＵＲＬ入力|リンク文字 を 入力して下さい|";
const std::string kChoosingColour = "SetText TEXT2 文字色を選択してください";

// Lets an expected sequence be assembled from braced lists and named blocks. The two vectors must
// be different objects, since insert may not be given iterators into the vector it is growing.
Lines& operator+=(Lines& a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Four look-ups come before the first change. A recorded 0 greys a control out and -1 makes it
// usable, so BUTTON6, greyed at start-up, becomes available just as the three mode buttons are
// locked.
const Lines kModeLock = {
    "FindControl BUTTON1",  "FindControl BUTTON3",  "FindControl BUTTON4",  "FindControl BUTTON6",
    "SetEnabled BUTTON1 0", "SetEnabled BUTTON3 0", "SetEnabled BUTTON4 0", "SetEnabled BUTTON6 -1",
};

// Looking up a set of controls, then greying them out in the same order.
Lines disabling(std::initializer_list<const char*> names) {
  Lines lines;
  // Two loops, because the look-ups are all recorded before the first change: GROUP6 and RADIO22
  // give Find GROUP6, Find RADIO22, Set GROUP6 0, Set RADIO22 0.
  for (const char* n : names) lines.push_back(std::string("FindControl ") + n);
  for (const char* n : names) lines.push_back(std::string("SetEnabled ") + n + " 0");
  return lines;
}

// Greyed in image mode only; text and link mode leave the size and style groups usable.
const Lines kSizeSet = disabling({"GROUP2", "RADIO1", "RADIO2", "RADIO3", "RADIO4", "RADIO5",
                                  "RADIO6", "RADIO7", "RADIO8", "RADIO9"});
const Lines kStyleSet = disabling({"GROUP1", "CHECK1", "CHECK2", "CHECK3", "CHECK4"});
// Greyed in all three modes, since each of them sets scrolling to "no" and a speed then has
// nothing to act on.
const Lines kSpeedSet = disabling({"GROUP4", "RADIO17", "RADIO18", "RADIO19"});
// Greyed in text and link mode, which leave SHRINK_FLAG empty. Image mode turns the flag on and
// keeps this group usable.
const Lines kShrinkSet = disabling({"GROUP6", "RADIO22", "RADIO23"});

// GoogleTest builds a new fixture object for each test, so each one begins with the form's
// start-up state and default settings.
class ModeCommand : public testing::Test {
 protected:
  void SetUp() override {
    // The procedures write the status line through this stored reference and do not look TEXT2 up
    // themselves, so it has to be set before they run. Clearing the log afterwards keeps this
    // look-up out of the exact call comparisons.
    tag.STATUS_LABEL = ui.FindControl(forms::FormRef{}, Text("TEXT2"));
    ui.clearCalls();
  }
  // Queues answers in the order the prompts will take them. An empty string is queued as a real,
  // empty answer and not as a cancel; the link caption prompt treats the two differently.
  void answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) {
      // The string_view makes this a comparison of characters; comparing the two pointers would
      // depend on where the literals are stored.
      if (std::string_view(a) == kCancel) {
        ui.queueInputCancel();
      } else {
        ui.queueInput(std::string_view(a));
      }
    }
  }
  void run(tagbuilder::EventProcedure procedure) { procedure(ui, tag, ScriptedToolkit::kMainForm); }
  // The selection is made first because an option procedure reads which button of its group is
  // selected.
  void click(const char* button, tagbuilder::EventProcedure procedure) {
    ui.select(button);
    run(procedure);
  }
  // The state every mode command leaves behind.
  void expectModeLocked() {
    EXPECT_FALSE(ui.isEnabled("BUTTON1"));
    EXPECT_FALSE(ui.isEnabled("BUTTON3"));
    EXPECT_FALSE(ui.isEnabled("BUTTON4"));
    EXPECT_TRUE(ui.isEnabled("BUTTON6"));
    EXPECT_EQ(ui.imeMode(), forms::ime::kClosed);
    // A leftover answer would mean that a prompt accepted something too early, and a leftover
    // colour that the chooser was not opened.
    EXPECT_EQ(ui.remainingInputs(), 0u);
    EXPECT_EQ(ui.remainingColours(), 0u);
  }

  ScriptedToolkit ui{procedure_form::kForm};
  TagSettings tag;
};

// --- The call sequences -------------------------------------------------------

TEST_F(ModeCommand, TextModeSequence) {
  answer({"こんにちは"});
  // Red is the low byte: FF red, 80 green, 00 blue, which is stored as "#FF8000".
  ui.queueColour(0x0080FF);
  run(tagbuilder::BUTTON1_ON);

  Lines expected = kModeLock;
  expected += {"SetImeMode 1", kTextPrompt, "SetImeMode 2", kChoosingColour, "PickColor"};
  // The order of the greyed sets is part of the comparison: shrinking first, then speed.
  expected += kShrinkSet;
  expected += kSpeedSet;
  expected += {"SetText TEXT2 文書作成作業"};
  EXPECT_EQ(ui.calls(), expected);

  EXPECT_EQ(tag.TAG_MODE, tagbuilder::kTextMode);
  EXPECT_EQ(shown(tag.TAG_TEXT), "こんにちは");
  // "no" is the stored value for scrolling switched off; an empty string would mean plain
  // scrolling.
  EXPECT_EQ(shown(tag.MARQUEE_ATTR), "no");
  EXPECT_EQ(shown(tag.FONT_SIZE), "3");
  EXPECT_EQ(shown(tag.FONT_COLOR), "#FF8000");
  EXPECT_TRUE(tag.LINK_TEXT.empty());
  EXPECT_TRUE(tag.SHRINK_FLAG.empty());
  EXPECT_EQ(ui.captionUtf8("TEXT2"), "文書作成作業");
  expectModeLocked();
  EXPECT_TRUE(ui.isEnabled("GROUP2"));
  EXPECT_TRUE(ui.isEnabled("CHECK1"));
  EXPECT_FALSE(ui.isEnabled("RADIO23"));
  EXPECT_FALSE(ui.isEnabled("RADIO19"));
}

TEST_F(ModeCommand, ImageModeSequence) {
  tag.FONT_SIZE = Text("5");  // chosen before the mode button; kept
  answer({"http://example.jp/猫.png"});
  run(tagbuilder::BUTTON3_ON);

  // The notice is shown before any button is looked up or locked.
  Lines expected = {"ShowMessage 画像挿入時の注意！|著作権など十分に注意してください|0|2"};
  expected += kModeLock;
  // One address is the only input: no caption and no colour chooser follow, which is why
  // FONT_COLOR and LINK_TEXT are expected to stay empty.
  expected += {"SetImeMode 2", kImagePrompt};
  expected += kSizeSet;
  expected += kStyleSet;
  expected += kSpeedSet;
  expected += {"SetText TEXT2 画像挿入作業"};
  EXPECT_EQ(ui.calls(), expected);

  EXPECT_EQ(tag.TAG_MODE, tagbuilder::kImageMode);
  EXPECT_EQ(shown(tag.TAG_TEXT), "http://example.jp/猫.png");
  EXPECT_EQ(shown(tag.MARQUEE_ATTR), "no");
  // Nothing was clicked here, so the "on" comes from the mode command itself.
  EXPECT_EQ(shown(tag.SHRINK_FLAG), "on");
  EXPECT_EQ(shown(tag.FONT_SIZE), "5");
  EXPECT_TRUE(tag.FONT_COLOR.empty());
  EXPECT_TRUE(tag.LINK_TEXT.empty());
  EXPECT_EQ(ui.captionUtf8("TEXT2"), "画像挿入作業");
  expectModeLocked();
  EXPECT_TRUE(ui.isEnabled("GROUP6"));
  EXPECT_TRUE(ui.isEnabled("RADIO22"));
  EXPECT_FALSE(ui.isEnabled("CHECK4"));
}

TEST_F(ModeCommand, LinkModeSequence) {
  answer({"http://example.jp/", "例のサイト"});
  ui.queueColour(0xFF0000);
  run(tagbuilder::BUTTON4_ON);

  Lines expected = kModeLock;
  // The input method is closed for the address, opened for the caption and closed again before the
  // colour chooser.
  expected += {"SetImeMode 2", kLinkPrompt,     "SetImeMode 1", kCaptionPrompt,
               "SetImeMode 2", kChoosingColour, "PickColor"};
  expected += kShrinkSet;
  expected += kSpeedSet;
  expected += {"SetText TEXT2 リンク作成作業"};
  EXPECT_EQ(ui.calls(), expected);

  EXPECT_EQ(tag.TAG_MODE, tagbuilder::kLinkMode);
  EXPECT_EQ(shown(tag.TAG_TEXT), "http://example.jp/");
  EXPECT_EQ(shown(tag.LINK_TEXT), "例のサイト");
  EXPECT_EQ(shown(tag.MARQUEE_ATTR), "no");
  EXPECT_EQ(shown(tag.FONT_SIZE), "3");
  EXPECT_EQ(shown(tag.FONT_COLOR), "#0000FF");
  EXPECT_TRUE(tag.SHRINK_FLAG.empty());
  EXPECT_EQ(ui.captionUtf8("TEXT2"), "リンク作成作業");
  expectModeLocked();
}

// --- The prompts that open again ------------------------------------------------

struct PromptCase {
  // Also becomes part of the GoogleTest test name, so it may hold only letters, digits and
  // underscores, and must be unique within its suite.
  const char* name;
  std::vector<const char*> answers;  // kCancel for "ｷｬﾝｾﾙ"
  // What TAG_TEXT holds afterwards, which can differ from the last answer. That last answer has to
  // be an acceptable one, or the prompt would ask again and the script would run out.
  std::string stored;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second testing::Test base.
class AddressPrompt : public ModeCommand, public testing::WithParamInterface<PromptCase> {};

// The same answers in image and in link mode: each refused answer opens the
// same prompt again, with the input method off and "http://" in the field.
TEST_P(AddressPrompt, AsksUntilTheAnswerBeginsWithTheLowerCasePrefix) {
  const PromptCase& c = GetParam();
  for (tagbuilder::EventProcedure mode : {tagbuilder::BUTTON3_ON, tagbuilder::BUTTON4_ON}) {
    const bool link = mode == tagbuilder::BUTTON4_ON;
    SCOPED_TRACE(link ? "link" : "image");
    ui.reset();
    tag = TagSettings();
    // The reset and the new TagSettings discard what SetUp stored. This look-up stays in the log,
    // but the filter below ignores it.
    tag.STATUS_LABEL = ui.FindControl(forms::FormRef{}, Text("TEXT2"));
    for (const char* a : c.answers) answer({a});
    if (link) {
      // Link mode goes on to a caption and a colour, so both must be queued or the run would end
      // with an exhausted script.
      answer({"caption"});
      ui.queueColourCancel();
    }
    run(mode);

    EXPECT_EQ(shown(tag.TAG_TEXT), c.stored);
    Lines prompts;
    for (const std::string& line : ui.calls()) {
      // Keeps only the prompts and input method changes, so the same check serves both modes
      // although they lock and grey different controls.
      if (line.starts_with("InputText ") || line.starts_with("SetImeMode "))
        prompts.push_back(line);
    }
    Lines expected;
    // One pair for each answer, refused or not: the case "cancel", with two cancels and an
    // address, expects three pairs.
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      expected += {"SetImeMode 2", link ? kLinkPrompt : kImagePrompt};
    }
    if (link) expected += {"SetImeMode 1", kCaptionPrompt, "SetImeMode 2"};
    EXPECT_EQ(prompts, expected);
    expectModeLocked();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AddressPrompt,
    testing::Values(
        PromptCase{"accepted_at_once",
                   {"http://www.example.jp/index.html"},
                   "http://www.example.jp/index.html"},
        PromptCase{"empty", {"", "http://a.jp/"}, "http://a.jp/"},
        PromptCase{"cancel", {kCancel, kCancel, "http://a.jp/"}, "http://a.jp/"},
        PromptCase{
            "upper_case_prefix", {"HTTP://A.JP/", "Http://a.jp/", "http://a.jp/"}, "http://a.jp/"},
        PromptCase{"https", {"https://a.jp/", "http://a.jp/"}, "http://a.jp/"},
        // (A leading space cannot be typed: the address field refuses spaces.)
        PromptCase{"leading_character", {"xhttp://a.jp/", "http://a.jp/"}, "http://a.jp/"},
        PromptCase{
            "no_scheme", {"www.example.jp", "ｈｔｔｐ：／／a.jp", "http://a.jp/"}, "http://a.jp/"},
        PromptCase{"shorter_than_prefix", {"http:/", "h", "http//", "http://a"}, "http://a"},
        PromptCase{"bare_prefix_becomes_placeholder", {"http://"}, "ここをアドレスに入替"},
        PromptCase{
            "refused_then_bare_prefix", {kCancel, "", "http:", "http://"}, "ここをアドレスに入替"},
        PromptCase{"stored_unexamined", {"http://画像&'{|}^`%"}, "http://画像&'{|}^`%"},
        PromptCase{
            "japanese_after_prefix", {"http://日本語.jp/ページ"}, "http://日本語.jp/ページ"}),
    [](const auto& info) { return std::string(info.param.name); });

class TextPrompt : public ModeCommand, public testing::WithParamInterface<PromptCase> {};

// Only an empty or cancelled answer is refused here. The input method is switched on again before
// each repeat and is closed just once, after the accepted answer.
TEST_P(TextPrompt, AsksUntilTheAnswerIsNeitherEmptyNorCancelled) {
  const PromptCase& c = GetParam();
  for (const char* a : c.answers) answer({a});
  ui.queueColourCancel();
  run(tagbuilder::BUTTON1_ON);

  EXPECT_EQ(shown(tag.TAG_TEXT), c.stored);
  Lines expected = kModeLock;
  for (std::size_t i = 0; i < c.answers.size(); ++i) expected += {"SetImeMode 1", kTextPrompt};
  expected += {"SetImeMode 2", kChoosingColour};
  // Compares only the start of the log, up to the chooser's status text; the calls after it are
  // covered by TextModeSequence.
  EXPECT_EQ(Lines(ui.calls().begin(), ui.calls().begin() + static_cast<long>(expected.size())),
            expected);
  expectModeLocked();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TextPrompt,
    testing::Values(PromptCase{"japanese", {"日本語のテキスト"}, "日本語のテキスト"},
                    PromptCase{"cancel_then_empty_then_text", {kCancel, "", "abc"}, "abc"},
                    PromptCase{"one_space", {"", " "}, " "},
                    PromptCase{"markup_unchanged", {"<b>&amp;</b>"}, "<b>&amp;</b>"},
                    PromptCase{"bare_prefix_is_text", {"http://"}, "http://"},
                    PromptCase{"half_width_kana", {"ｱｲｳ"}, "ｱｲｳ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeCommand, LinkCaptionAskedAgainWhileEmpty) {
  // The address, two refused empty captions and the accepted one: three caption prompts, hence
  // three on and off pairs below.
  answer({"http://a.jp/", "", "", "キャプション"});
  ui.queueColour(0x000000);
  run(tagbuilder::BUTTON4_ON);
  EXPECT_EQ(shown(tag.LINK_TEXT), "キャプション");
  Lines captions;
  // Looks at the middle call of three, so the calls before and after it can be read. Adding 2 to i
  // avoids the unsigned wrap that size() - 2 would give on a very short log.
  for (std::size_t i = 0; i + 2 < ui.calls().size(); ++i) {
    if (ui.calls()[i + 1] == kCaptionPrompt) captions += {ui.calls()[i], ui.calls()[i + 2]};
  }
  // Input method on for every caption prompt and off after each.
  EXPECT_EQ(captions, (Lines{"SetImeMode 1", "SetImeMode 2", "SetImeMode 1", "SetImeMode 2",
                             "SetImeMode 1", "SetImeMode 2"}));
  expectModeLocked();
}

TEST_F(ModeCommand, CancelledLinkCaptionBecomesTheAddress) {
  struct Case {
    const char* address;
    const char* linkText;
  };
  for (const Case& c :
       {Case{"http://a.jp/page", "http://a.jp/page"}, Case{"http://", "ここをアドレスに入替"}}) {
    SCOPED_TRACE(c.address);
    ui.reset();
    tag = TagSettings();
    tag.STATUS_LABEL = ui.FindControl(forms::FormRef{}, Text("TEXT2"));
    answer({c.address, kCancel});
    ui.queueColour(0x00FF00);
    run(tagbuilder::BUTTON4_ON);
    EXPECT_EQ(shown(tag.LINK_TEXT), c.linkText);
    EXPECT_EQ(shown(tag.FONT_COLOR), "#00FF00");  // the chooser still followed
    EXPECT_EQ(ui.calls().back(), "SetText TEXT2 リンク作成作業");
    expectModeLocked();
  }
}

// What would end the attribute an address goes into cannot reach the tag:
// the address field does not let it in (its rule and hints are the toolkit's
// prompt field), so no answer can carry it.
TEST_F(ModeCommand, AddressesCannotBreakOutOfTheirAttribute) {
  // Each string holds at least one character the address field refuses: a double quote, an angle
  // bracket or a space.
  for (const char* address :
       {"http://x\" onmouseover=\"alert(1)", "http://a\"><script>", "http://a b", "http://a<b>"}) {
    for (tagbuilder::EventProcedure mode : {tagbuilder::BUTTON3_ON, tagbuilder::BUTTON4_ON}) {
      ui.reset();
      tag.STATUS_LABEL = ui.FindControl(forms::FormRef{}, Text("TEXT2"));
      // No caption or colour is needed even in link mode, because the run ends at the address
      // prompt. Queuing itself does not throw; the exception comes when the prompt takes the
      // answer.
      answer({address});
      EXPECT_THROW(run(mode), std::invalid_argument) << address;
    }
  }
  // Between tags, in the text and the caption, the same characters are taken.
  ui.reset();
  tag.STATUS_LABEL = ui.FindControl(forms::FormRef{}, Text("TEXT2"));
  answer({"http://a.jp/", "<b>\"a b\"</b>"});
  ui.queueColourCancel();
  run(tagbuilder::BUTTON4_ON);
  EXPECT_EQ(shown(tag.LINK_TEXT), "<b>\"a b\"</b>");
}

TEST_F(ModeCommand, RefusedAnswersKeepAskingUntilTheScriptRunsOut) {
  answer({"ftp://a.jp/", kCancel, ""});
  // All three answers are refused, so a fourth prompt opens and finds the queue empty. The
  // exception is what ends a loop that would otherwise keep asking.
  EXPECT_THROW(run(tagbuilder::BUTTON3_ON), support::ScriptExhausted);
  EXPECT_EQ(ui.calls().back(), kImagePrompt);
  // The lock precedes the prompt, so the button is already greyed when the run is cut short.
  EXPECT_FALSE(ui.isEnabled("BUTTON3"));
}

// --- Colours ----------------------------------------------------------------------

struct ColourCase {
  std::uint32_t chosen;  // red in the low byte
  const char* text;
};

class ColourText : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourText, IsRedGreenBlueInUpperCaseHex) {
  EXPECT_EQ(shown(tagbuilder::colourText(GetParam().chosen)), GetParam().text);
}

// Three different bytes show a swapped channel: 0x0C0B0A has red 0A, green 0B and blue 0C.
// 0x000001 checks that each channel is padded to two digits, and 0xABCDEF that the letters are
// upper case.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColourText,
    testing::Values(ColourCase{0x000000, "#000000"}, ColourCase{0x0000FF, "#FF0000"},
                    ColourCase{0x00FF00, "#00FF00"}, ColourCase{0xFF0000, "#0000FF"},
                    ColourCase{0x0080FF, "#FF8000"}, ColourCase{0xFFFFFF, "#FFFFFF"},
                    ColourCase{0x0C0B0A, "#0A0B0C"}, ColourCase{0x000001, "#010000"},
                    ColourCase{0x100000, "#000010"}, ColourCase{0xABCDEF, "#EFCDAB"}));

TEST_F(ModeCommand, CancelledChooserGivesBlack) {
  // Starts from white so that a cancel which merely left the old colour in place would fail.
  tag.FONT_COLOR = Text("#FFFFFF");
  answer({"abc"});
  ui.queueColourCancel();
  run(tagbuilder::BUTTON1_ON);
  EXPECT_EQ(shown(tag.FONT_COLOR), "#000000");
}

TEST_F(ModeCommand, StatusLineShowsTheChooserStepWhileItIsOpen) {
  answer({"abc"});
  ui.queueColour(0x123456);
  run(tagbuilder::BUTTON1_ON);
  const Lines& calls = ui.calls();
  const auto pick = std::find(calls.begin(), calls.end(), "PickColor");
  // Must be fatal, because the next line dereferences the position before pick. The mode lock and
  // the prompt are logged earlier, so a found entry has a predecessor.
  ASSERT_NE(pick, calls.end());
  EXPECT_EQ(*(pick - 1), kChoosingColour);
  EXPECT_EQ(shown(tag.FONT_COLOR), "#563412");
}

// --- Options chosen before the mode button ----------------------------------------

TEST_F(ModeCommand, TextAndLinkModeResetTheSizeButKeepTheGroupUsable) {
  for (tagbuilder::EventProcedure mode : {tagbuilder::BUTTON1_ON, tagbuilder::BUTTON4_ON}) {
    ui.reset();
    tag = TagSettings();
    tag.STATUS_LABEL = ui.FindControl(forms::FormRef{}, Text("TEXT2"));
    // Stores "6". The mode command then puts "3" back without moving the selection, so the form
    // shows RADIO8 while the setting is the standard size until a size button is clicked again.
    click("RADIO8", tagbuilder::RADIO_ON);
    ASSERT_EQ(shown(tag.FONT_SIZE), "6");
    if (mode == tagbuilder::BUTTON1_ON) {
      answer({"テキスト"});
    } else {
      answer({"http://a.jp/", "caption"});
    }
    ui.queueColourCancel();
    run(mode);
    EXPECT_EQ(shown(tag.FONT_SIZE), "3");
    EXPECT_EQ(ui.selected("RADIO1"), "RADIO8");
    EXPECT_TRUE(ui.isEnabled("RADIO8"));
    click("RADIO2", tagbuilder::RADIO_ON);
    EXPECT_EQ(shown(tag.FONT_SIZE), "0");
  }
}

TEST_F(ModeCommand, ScrollingChosenBeforeTheModeIsDroppedAndPlacementStaysGreyed) {
  // Scrolling greys the placement group. The mode command resets the stored attribute but does not
  // undo that greying.
  click("RADIO12", tagbuilder::RADIOS_ON);  // →左から
  ASSERT_FALSE(ui.isEnabled("GROUP5"));
  answer({"http://a.jp/a.png"});
  run(tagbuilder::BUTTON3_ON);

  EXPECT_EQ(shown(tag.MARQUEE_ATTR), "no");
  EXPECT_EQ(ui.selected("RADIO10"), "RADIO12");
  for (const char* name :
       {"GROUP4", "RADIO17", "RADIO18", "RADIO19", "GROUP5", "RADIO20", "RADIO21"}) {
    EXPECT_FALSE(ui.isEnabled(name)) << name;
  }
  EXPECT_TRUE(ui.isEnabled("RADIO10"));  // the scrolling group itself stays usable

  // Running the scrolling procedure with scrolling off is what makes placement usable again; speed
  // remains greyed.
  click("RADIO10", tagbuilder::RADIOS_ON);  // しない
  EXPECT_TRUE(ui.isEnabled("GROUP5"));
  EXPECT_TRUE(ui.isEnabled("RADIO21"));
  EXPECT_FALSE(ui.isEnabled("RADIO17"));
}

TEST_F(ModeCommand, ImageModeShrinksEvenWhenNoShrinkingIsShown) {
  click("RADIO23", tagbuilder::RADIOG_ON);  // しない
  ASSERT_TRUE(tag.SHRINK_FLAG.empty());
  click("RADIO2", tagbuilder::RADIO_ON);
  answer({"http://a.jp/a.png"});
  // The mode command overrides the stored choice without touching the buttons, so RADIO23 stays
  // selected while the flag says "on".
  run(tagbuilder::BUTTON3_ON);
  EXPECT_EQ(shown(tag.SHRINK_FLAG), "on");
  EXPECT_EQ(ui.selected("RADIO22"), "RADIO23");
  EXPECT_EQ(shown(tag.FONT_SIZE), "0");  // left as chosen; unused for an image
  EXPECT_TRUE(tag.FONT_COLOR.empty());
  EXPECT_EQ(ui.selected("RADIO1"), "RADIO2");  // greyed out, still shown selected
  EXPECT_FALSE(ui.isEnabled("RADIO2"));
}

// --- Platform failures --------------------------------------------------------------

TEST_F(ModeCommand, InputMethodRefusalStopsTheCommand) {
  answer({"abc"});
  ui.failNext("SetImeMode", forms::error::kAccessDenied);
  // A try block instead of EXPECT_THROW, so that the error number can be checked. FAIL returns
  // from the test and does not throw, so the handler below cannot swallow it.
  try {
    run(tagbuilder::BUTTON1_ON);
    FAIL() << "no run-time error";
  } catch (const forms::RuntimeError& e) {
    EXPECT_EQ(e.number, forms::error::kAccessDenied);
  }
  // The refused call is logged, but no prompt follows it, so the queued answer is not taken and
  // TAG_TEXT stays empty.
  EXPECT_EQ(ui.calls().back(), "SetImeMode 1");
  EXPECT_TRUE(tag.TAG_TEXT.empty());
}

TEST_F(ModeCommand, ChooserFailureStopsTheCommand) {
  answer({"http://a.jp/", "caption"});
  ui.queueColour(0xFFFFFF);
  ui.failNext("PickColor", forms::error::kOperationFailed);
  try {
    run(tagbuilder::BUTTON4_ON);
    FAIL() << "no run-time error";
  } catch (const forms::RuntimeError& e) {
    EXPECT_EQ(e.number, forms::error::kOperationFailed);
  }
  EXPECT_EQ(ui.calls().back(), "PickColor");
  EXPECT_TRUE(tag.FONT_COLOR.empty());
  // The final caption is written only after the chooser returns, so the status line still shows
  // the chooser step.
  EXPECT_EQ(ui.captionUtf8("TEXT2"), "文字色を選択してください");
}

// --- A whole run ----------------------------------------------------------------------

TEST_F(ModeCommand, LinkWithOptionsEndsOnTheClipboard) {
  answer({"http://example.jp/", "サンプル"});
  ui.queueColour(0x0080FF);
  run(tagbuilder::BUTTON4_ON);
  // The options are clicked after the mode button because the mode command would reset the size to
  // "3" and scrolling to "no".
  click("RADIO7", tagbuilder::RADIO_ON);
  click("RADIO13", tagbuilder::RADIOS_ON);
  click("RADIO17", tagbuilder::RADIOP_ON);
  click("RADIO24", tagbuilder::RADIOB_ON);
  ui.setCheck("CHECK2", 1);
  ui.clearCalls();
  // The toolkit reports the end of the program as an exception, which lets the test go on and
  // inspect the clipboard.
  EXPECT_THROW(run(tagbuilder::BUTTON6_ON), support::ProgramEnded);
  // RADIO13 and RADIO17 supply the MARQUEE attributes, RADIO7 the size 5 and RADIO24 the closing
  // BR. The elements nest from the outside in as MARQUEE, I, A and FONT.
  EXPECT_EQ(shown(ui.clipboard()),
            R"(<MARQUEE BEHAVIOR="alternate" SCROLLDELAY="200" SCROLLAMOUNT="3"><I>)"
            R"(<A HREF="http://example.jp/" TARGET="_blank">)"
            R"(<FONT SIZE="5" COLOR="#FF8000">サンプル</FONT></A></I></MARQUEE><BR>)");
  EXPECT_EQ(ui.calls().back(), "EndProgram 0");
}

}  // namespace
