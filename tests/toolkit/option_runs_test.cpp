// SPDX-License-Identifier: MIT
// Option groups as runs of the control order.
#include "toolkit/option_runs.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using forms::ControlDescription;
using K = forms::ControlKind;

// A button, a run of two options with a frame, a run of one check box and
// one option, a run without options.
const std::array<ControlDescription, 7> kControls = {{
    {.kind = K::CommandButton, .name = "B"},
    {.kind = K::OptionButton, .name = "O1", .groupStart = true},
    {.kind = K::OptionButton, .name = "O2"},
    {.kind = K::GroupFrame, .name = "F"},
    {.kind = K::CheckBox, .name = "C", .groupStart = true},
    {.kind = K::OptionButton, .name = "O3"},
    {.kind = K::StaticText, .name = "T", .groupStart = true},
}};

TEST(OptionRuns, RunFromOneGroupStartToTheNext) {
  const forms::OptionRuns runs(kControls);
  EXPECT_EQ(runs.startOf(0), 0u);
  EXPECT_EQ(runs.endOf(0), 1u);
  EXPECT_EQ(runs.startOf(3), 1u);
  EXPECT_EQ(runs.endOf(3), 4u);
  EXPECT_EQ(runs.startOf(5), 4u);
  EXPECT_EQ(runs.endOf(6), 7u);
}

TEST(OptionRuns, SelectedOptionOfTheRunOfAnyControl) {
  const forms::OptionRuns runs(kControls);
  bool hasOptions = false;
  const auto o2 = [](std::size_t i) { return i == 2; };
  EXPECT_EQ(runs.selectedIn(3, o2, hasOptions), 2u);  // the frame's run
  EXPECT_TRUE(hasOptions);
  EXPECT_EQ(runs.selectedIn(4, o2, hasOptions), std::nullopt);  // O3 not selected
  EXPECT_TRUE(hasOptions);
  EXPECT_EQ(runs.selectedIn(6, o2, hasOptions), std::nullopt);
  EXPECT_FALSE(hasOptions);
  // Two selected (never on a form): the control itself, then those after it.
  const auto both = [](std::size_t i) { return i == 1 || i == 2; };
  EXPECT_EQ(runs.selectedIn(2, both, hasOptions), 2u);
  EXPECT_EQ(runs.selectedIn(3, both, hasOptions), 1u);
}

}  // namespace
