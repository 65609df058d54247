// SPDX-License-Identifier: MIT
// Where a form's window goes: its described place where the window fits on
// the screen, else moved (and, larger than the screen, made smaller) just
// enough to lie within the available area.
#include "toolkit/window_placement.h"

#include <gtest/gtest.h>

namespace {

using forms::keptWithin;
using forms::ScreenRect;

struct Case {
  const char* what;
  ScreenRect frame, available, kept;
};

// The form's outer frame, 495 × 466 at 255,234, in the screen's logical
// pixels: at 200 % a 1920 × 1080 screen offers 960 × 540 of them. On Windows
// the same rule works in physical pixels: at 144 and 192 DPI the frame grows
// by 1.5 and 2 (743 × 699, 990 × 932) and the work area is the monitor's
// less its task bar (here 40 pixels at the bottom, 60 at 192 DPI).
const Case kCases[] = {
    {"fits: stays", {255, 234, 495, 466}, {0, 0, 1280, 1024}, {255, 234, 495, 466}},
    {"200 % of 1920 x 1080: up", {255, 234, 495, 466}, {0, 0, 960, 540}, {255, 74, 495, 466}},
    {"200 % of 1280 x 1024: left and up",
     {255, 234, 495, 466},
     {0, 0, 640, 512},
     {145, 46, 495, 466}},
    {"640 x 480: left and up", {255, 234, 495, 466}, {0, 0, 640, 480}, {145, 14, 495, 466}},
    {"150 % of 1280 x 1024: a little up",
     {255, 234, 495, 466},
     {0, 0, 853, 682},
     {255, 216, 495, 466}},
    {"144 DPI on 1920 x 1080: up to the task bar",
     {383, 351, 743, 699},
     {0, 0, 1920, 1040},
     {383, 341, 743, 699}},
    {"192 DPI on 1920 x 1080: up to the top",
     {510, 468, 990, 932},
     {0, 0, 1920, 1020},
     {510, 88, 990, 932}},
    {"144 DPI on 1024 x 768: left and up",
     {383, 351, 743, 699},
     {0, 0, 1024, 728},
     {281, 29, 743, 699}},
    {"192 DPI on 1024 x 768: larger, made smaller",
     {510, 468, 990, 932},
     {0, 0, 1024, 708},
     {34, 0, 990, 708}},
    {"larger than the screen: its top left, made smaller",
     {255, 234, 495, 466},
     {0, 0, 320, 240},
     {0, 0, 320, 240}},
    {"a panel at the top and one at the left",
     {10, 5, 300, 200},
     {48, 30, 1000, 700},
     {48, 30, 300, 200}},
    {"off the screen's left and top", {-50, -20, 300, 200}, {0, 0, 800, 600}, {0, 0, 300, 200}},
    {"a second screen to the right",
     {1500, 100, 400, 300},
     {1280, 0, 1024, 768},
     {1500, 100, 400, 300}},
    {"a second screen to the left",
     {-900, 100, 400, 300},
     {-1024, 0, 1024, 768},
     {-900, 100, 400, 300}},
    {"exactly the area", {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}},
    {"no area known: as described", {10, 10, 300, 200}, {0, 0, 0, 0}, {10, 10, 300, 200}},
};

TEST(WindowPlacement, MovesJustEnoughToLieWithinTheScreen) {
  for (const Case& c : kCases) {
    EXPECT_EQ(keptWithin(c.frame, c.available), c.kept) << c.what;
    if (!c.available.empty()) {
      EXPECT_TRUE(c.available.contains(c.kept)) << c.what;
    }
  }
}

}  // namespace
