// SPDX-License-Identifier: MIT
#include "qt/refusal_hint.h"

#include <utility>

namespace forms {

// Keeps the latest refusal's text until an accepted edit comes at least kShownAtLeast after it.
void RefusalHint::refused(QString text, Clock::time_point now) {
  text_ = std::move(text);
  since_ = now;
}

void RefusalHint::accepted(Clock::time_point now) {
  if (!text_.isEmpty() && now - since_ >= kShownAtLeast) text_.clear();
}

}  // namespace forms
