// SPDX-License-Identifier: MIT
// Which frame each control lies inside: the smallest that holds all of it.
#include "toolkit/enclosing_frames.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

using forms::ControlDescription;
using forms::ControlKind;

constexpr ControlDescription at(ControlKind kind, int x, int y, int w, int h) {
  return {.kind = kind, .name = "C", .x = x, .y = y, .width = w, .height = h};
}
constexpr ControlKind F = ControlKind::GroupFrame, O = ControlKind::OptionButton,
                      T = ControlKind::StaticText;

TEST(EnclosingFrames, TheSmallestFrameThatHoldsTheWholeControl) {
  const std::array controls = {
      at(O, 20, 20, 50, 20),    // 0: inside the inner frame 3 and the outer frame 4
      at(O, 20, 110, 50, 20),   // 1: inside the outer frame only
      at(T, 190, 20, 50, 20),   // 2: half over the outer frame's edge: in none
      at(F, 10, 10, 100, 40),   // 3: a frame lies inside no frame, even one round it
      at(F, 0, 0, 200, 200),    // 4
      at(O, 0, 0, 200, 200),    // 5: the outer frame's very rectangle counts as inside
      at(O, 300, 300, 10, 10),  // 6: far away
  };
  const std::vector<std::optional<std::size_t>> expected = {
      3, 4, std::nullopt, std::nullopt, std::nullopt, 4, std::nullopt};
  EXPECT_EQ(forms::enclosingFrames(controls), expected);
  EXPECT_TRUE(forms::enclosingFrames({}).empty());
}

}  // namespace
