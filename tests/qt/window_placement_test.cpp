// SPDX-License-Identifier: MIT
// Where a form's window goes: its described place where the window fits on
// the screen, else moved (and, larger than the screen, made smaller) just
// enough to lie within the available area.
#include "qt/window_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "qt/form_window.h"
#include "toolkit/test_form.h"

namespace {

using forms::keptWithin;

struct Case {
  const char* what;
  QRect frame, available, kept;
};

// The form's outer frame, 495 × 466 at 255,234, in the screen's logical
// pixels: at 200 % a 1920 × 1080 screen offers 960 × 540 of them.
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
    {"exactly the area", {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}},
};

TEST(WindowPlacement, MovesJustEnoughToLieWithinTheScreen) {
  for (const Case& c : kCases) {
    EXPECT_EQ(keptWithin(c.frame, c.available), c.kept) << c.what;
    EXPECT_TRUE(c.available.contains(c.kept)) << c.what;
  }
}

TEST(WindowPlacement, AFormDescribedPastTheScreensEdgeIsMovedOnto) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  forms::FormDescription description = testform::kForm;
  description.window.x = available.right() - 100;
  description.window.y = available.bottom() - 50;
  forms::FormWindow form(description, [](std::size_t, forms::EventKind) {});
  const QRect frame(form.pos(), form.size().grownBy(QMargins(4, 31, 4, 4)));
  EXPECT_TRUE(available.contains(frame)) << "frame at " << frame.x() << "," << frame.y();
  EXPECT_EQ(frame.right(), available.right()) << "moved no further than needed";
  EXPECT_EQ(frame.bottom(), available.bottom());
}

}  // namespace
