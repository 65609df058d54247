// SPDX-License-Identifier: MIT
// How long the prompt's hint line keeps a refusal, with the times given.
#include "toolkit/refusal_hint.h"

#include <gtest/gtest.h>

namespace {

using forms::RefusalHint;
using namespace std::chrono_literals;

TEST(RefusalHint, StaysUntilShownLongEnoughOrReplaced) {
  const RefusalHint::Clock::time_point t0{};
  RefusalHint hint;
  hint.accepted(t0);
  EXPECT_TRUE(hint.text().empty());

  hint.refused("first", t0);
  hint.accepted(t0 + 1s);
  EXPECT_EQ(hint.text(), "first");
  hint.accepted(t0 + RefusalHint::kShownAtLeast - 1ms);
  EXPECT_EQ(hint.text(), "first");

  // A new refusal replaces the text and is kept for its own while.
  hint.refused("second", t0 + 3s);
  hint.accepted(t0 + RefusalHint::kShownAtLeast);
  EXPECT_EQ(hint.text(), "second");
  hint.accepted(t0 + 3s + RefusalHint::kShownAtLeast);
  EXPECT_TRUE(hint.text().empty());

  // An edit with a hint is a refusal; one without, an acceptance.
  hint.edited("third", t0 + 10s);
  hint.edited("", t0 + 11s);
  EXPECT_EQ(hint.text(), "third");
  hint.edited("", t0 + 10s + RefusalHint::kShownAtLeast);
  EXPECT_TRUE(hint.text().empty());
}

}  // namespace
