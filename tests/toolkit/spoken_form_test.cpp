// SPDX-License-Identifier: MIT
// What the window tells a screen reader: its description as the work moves
// on, why a control is greyed out, and the sentence for the frames a
// procedure greyed out or made usable again.
#include "toolkit/spoken_form.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace forms;

// Checks the spoken texts worked out from a form's fixed description and its current state.
// FakeForm holds that state, starting from the described captions with every control enabled; a
// test changes its vectors directly and then asks for the window's description, a control's note
// or the changes since the last look. The enumerators are positions in kControls and in both
// vectors of FakeForm, so they must keep the order of the array, and kCount gives the array its
// length.
enum : std::size_t { kOk, kStatus, kInstruction, kSize, kSizeButton, kScroll, kPlain, kCount };

// The notes decide what can be said: a frame with an unavailableNote is named when its state
// changes, while GROUP3 and the option button have none and stay silent. A new entry needs its
// enumerator at the same position, or the tests change one control and expect the text of another.
constexpr std::array<ControlDescription, kCount> kControls = {{
    {.kind = ControlKind::CommandButton,
     .name = "BUTTON6",
     .caption = "ＯＫ",
     .windowNote = WindowNote::Finish,
     .unavailableNote = "作業を選ぶと使えます"},
    {.kind = ControlKind::StaticText,
     .name = "TEXT2",
     .caption = "題名",
     .windowNote = WindowNote::Status},
    {.kind = ControlKind::StaticText,
     .name = "TEXT3",
     .caption = "確認してＯＫ",
     .windowNote = WindowNote::Instruction},
    {.kind = ControlKind::GroupFrame,
     .name = "GROUP1",
     .caption = "大きさ",
     .unavailableNote = "この作業では使えません"},
    {.kind = ControlKind::OptionButton, .name = "RADIO1", .caption = "大"},
    {.kind = ControlKind::GroupFrame,
     .name = "GROUP2",
     .caption = "スクロール",
     .unavailableNote = "スクロールしない時は使えません"},
    {.kind = ControlKind::GroupFrame, .name = "GROUP3", .caption = "無言"},
}};

// Each phrase appears word for word in the expected strings below, and the sentence end is added
// after each sentence, so a change here has to be repeated there.
constexpr FormDescription kForm = {
    .window = {.name = "FORM",
               .caption = "フォーム",
               .x = 0,
               .y = 0,
               .width = 300,
               .height = 200,
               .background = colors::kCyan,
               .fontFace = "FixedSys",
               .fontPixelHeight = 18,
               .events = {},
               .spoken = {.beforeFinish = "作業を選んで下さい",
                          .finish = "ＯＫで作ります",
                          .becameUnavailable = "使えなくなりました：",
                          .becameAvailable = "使えるようになりました：",
                          .separator = "、",
                          .sentenceEnd = "。"}},
    .controls = kControls,
};

class FakeForm final : public FormView {
 public:
  // The status caption starts as the described 題名, which windowDescription leaves out as long as
  // it is unchanged.
  FakeForm() {
    for (const ControlDescription& c : kControls) captions.emplace_back(c.caption);
    enabled.assign(kCount, true);
  }
  std::string captionOf(std::size_t i) const override { return captions[i]; }
  bool isEnabled(std::size_t i) const override { return enabled[i]; }
  // Public so that a test can change them between two calls; nothing is notified, so a change
  // shows only when the form is read again.
  std::vector<std::string> captions;
  std::vector<bool> enabled;
};

struct DescriptionCase {
  // Becomes the test's name suffix, so gtest needs it unique and made of letters, digits and
  // underscores.
  const char* name;
  bool finishUsable;
  const char* status;
  const char* said;
};

class WindowDescriptionTest : public testing::TestWithParam<DescriptionCase> {};

TEST_P(WindowDescriptionTest, FollowsTheWork) {
  FakeForm form;
  form.enabled[kOk] = GetParam().finishUsable;
  form.captions[kStatus] = GetParam().status;
  EXPECT_EQ(windowDescription(kForm, form), GetParam().said);
}

TEST(WindowDescription, SaysWhatChangedMeanwhileWithTheWork) {
  FakeForm form;
  form.captions[kStatus] = "画像挿入作業";
  // The third argument is a finished sentence with its own 。 and goes between the status and the
  // instruction.
  EXPECT_EQ(windowDescription(kForm, form, "使えなくなりました：大きさ。"),
            "画像挿入作業。使えなくなりました：大きさ。確認してＯＫ。ＯＫで作ります。");
}

// With OK greyed out the request to choose the work comes first and no finish sentence follows;
// with OK usable it is the reverse. In the second case the status still reads 題名 as described, so
// it is not spoken.
INSTANTIATE_TEST_SUITE_P(Spoken, WindowDescriptionTest,
                         testing::Values(DescriptionCase{"no_work_yet", false, "題名",
                                                         "作業を選んで下さい。確認してＯＫ。"},
                                         // OK made usable before the procedure has named the work.
                                         DescriptionCase{"work_not_named_yet", true, "題名",
                                                         "確認してＯＫ。ＯＫで作ります。"},
                                         DescriptionCase{
                                             "work_under_way", true, "文書作成作業",
                                             "文書作成作業。確認してＯＫ。ＯＫで作ります。"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnavailableNote, SaidWhileGreyedOut) {
  FakeForm form;
  // The control has a note, but an enabled control gives an empty text.
  EXPECT_EQ(unavailableNote(kForm, form, kOk), "");
  form.enabled[kOk] = false;
  EXPECT_EQ(unavailableNote(kForm, form, kOk), "作業を選ぶと使えます");
  form.enabled[kSize] = false;
  EXPECT_EQ(unavailableNote(kForm, form, kSize), "この作業では使えません");
  // The frame says it for its buttons, which it labels.
  form.enabled[kSizeButton] = false;
  EXPECT_EQ(unavailableNote(kForm, form, kSizeButton), "");
  form.enabled[kPlain] = false;
  EXPECT_EQ(unavailableNote(kForm, form, kPlain), "");
}

TEST(AvailabilityWatch, NamesWhatChangedSinceItLastLooked) {
  FakeForm form;
  // The watch takes the present state as its starting point, so the first look finds no change.
  AvailabilityWatch watch(kForm, form);
  EXPECT_EQ(watch.changes(), "");

  form.enabled[kScroll] = false;
  form.enabled[kSizeButton] = false;  // buttons are not named, their frames are
  form.enabled[kPlain] = false;       // nor frames that say nothing
  EXPECT_EQ(watch.changes(), "使えなくなりました：スクロール。");
  EXPECT_EQ(watch.changes(), "") << "told once";

  form.enabled[kSize] = false;
  form.enabled[kScroll] = true;
  // What became unavailable is told before what became available, each group in a sentence of its
  // own.
  EXPECT_EQ(watch.changes(), "使えなくなりました：大きさ。使えるようになりました：スクロール。");

  form.enabled[kScroll] = false;
  EXPECT_EQ(watch.changes(), "使えなくなりました：スクロール。");
  form.enabled[kSize] = true;
  form.enabled[kScroll] = true;
  // Frames that changed the same way share one sentence, joined by 、 and closed by a single 。.
  EXPECT_EQ(watch.changes(), "使えるようになりました：大きさ、スクロール。");

  // Greyed out and back between two looks: nothing changed.
  form.enabled[kSize] = false;
  form.enabled[kSize] = true;
  EXPECT_EQ(watch.changes(), "");
}

}  // namespace
