// SPDX-License-Identifier: MIT
#include "toolkit/focus_cycle.h"

#include <gtest/gtest.h>

#include "toolkit/test_form.h"

namespace {

using namespace testform;
using std::nullopt;
constexpr bool kForward = true, kBackward = false;

struct Step {
  std::optional<std::size_t> from;
  bool forward;
  bool button6Enabled;
  std::optional<std::size_t> to;
};

TEST(FocusCycle, EnabledTabStopsInOrderThenTheWindow) {
  for (const Step& s : {
           Step{nullopt, kForward, false, BUTTON1},  // the first Tab after start
           Step{BUTTON1, kForward, false, RADIO1},   // a static text is no stop
           Step{RADIO3, kForward, false, CHECK1},    // nor is a frame
           Step{RADIO5, kForward, false, nullopt},   // a greyed-out button is passed over
           Step{RADIO5, kForward, true, BUTTON6}, Step{BUTTON6, kForward, true, nullopt},
           Step{nullopt, kBackward, false, RADIO5}, Step{BUTTON1, kBackward, false, nullopt},
           Step{TEXT1, kForward, false, RADIO1},  // from a control that is no stop
       }) {
    SCOPED_TRACE(::testing::Message() << (s.from ? int(*s.from) : -1) << (s.forward ? " +" : " -"));
    EXPECT_EQ(nextTabStop(kControls, s.from, s.forward,
                          [&](std::size_t i) { return i != BUTTON6 || s.button6Enabled; }),
              s.to);
  }
}

}  // namespace
