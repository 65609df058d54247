// SPDX-License-Identifier: MIT
#include "toolkit/form_geometry.h"

#include <gtest/gtest.h>

namespace {

using forms::ControlKind;

// Pins the layout numbers: the client area a window must offer, the room set aside for each kind's
// caption, and when a caption is narrowed. Here 495 by 466 becomes 483 by 427, so 12 goes in width
// and 39 in height.
TEST(FormGeometry, TheControlsNeedWhatTheLaidOutFrameLeft) {
  forms::WindowDescription window{.width = 495, .height = 466};
  EXPECT_EQ(forms::minimumClientSize(window), (forms::ClientSize{483, 427}));
}

TEST(FormGeometry, CaptionRoomByKind) {
  EXPECT_EQ(forms::captionMargin(ControlKind::CommandButton), 8);
  EXPECT_EQ(forms::captionMargin(ControlKind::OptionButton), 19);
  EXPECT_EQ(forms::captionMargin(ControlKind::CheckBox), 19);
  EXPECT_EQ(forms::captionMargin(ControlKind::GroupFrame), 16);
  EXPECT_EQ(forms::captionMargin(ControlKind::StaticText), 2);
}

TEST(FormGeometry, AStaticTextWrapsRatherThanNarrowPastThreeQuarters) {
  // The limit itself still narrows; 74 is the first value that does not.
  EXPECT_TRUE(forms::narrowsCaption(ControlKind::StaticText, 75));
  EXPECT_FALSE(forms::narrowsCaption(ControlKind::StaticText, 74));
  EXPECT_TRUE(forms::narrowsCaption(ControlKind::CommandButton, 40)) << "as far as 75 %";
  EXPECT_TRUE(forms::narrowsCaption(ControlKind::OptionButton, 74));
}

}  // namespace
