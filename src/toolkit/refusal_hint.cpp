// SPDX-License-Identifier: MIT
#include "toolkit/refusal_hint.h"

#include <utility>

namespace forms {

void RefusalHint::refused(std::string text, Clock::time_point now) {
  text_ = std::move(text);
  // Each refusal restarts the display time, even when the text is the same.
  since_ = now;
}

void RefusalHint::accepted(Clock::time_point now) {
  // A refusal at second 10 survives an edit accepted at second 13; one at second 14 clears it.
  if (!text_.empty() && now - since_ >= kShownAtLeast) text_.clear();
}

void RefusalHint::edited(std::string hint, Clock::time_point now) {
  if (hint.empty()) {
    accepted(now);
  } else {
    refused(std::move(hint), now);
  }
}

}  // namespace forms
