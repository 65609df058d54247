// SPDX-License-Identifier: MIT
// The Qt form window keeps itself within the screen by the shared placement
// rule (tests/toolkit/window_placement_test.cpp has the rule's cases).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "qt/form_window.h"
#include "toolkit/test_form.h"

namespace {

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
