// SPDX-License-Identifier: MIT
// What the prompt's hint line shows: the last refusal of the field (a
// character left out, the field full), kept until the person has had time to
// read it. Both toolkits' prompts keep one.
//
//   refusal --> shown at once, replacing the one before
//   an edit taken whole --> the line clears, but only once the refusal has
//                           been shown for kShownAtLeast
//
// Typing on right after a refusal ("a～b": the ～ refused, the b taken) thus
// leaves the reason in view. The line changes only on edits, so there is no
// timer; the times come from the caller, which lets tests give their own.
#pragma once

#include <chrono>
#include <string>

namespace forms {

class RefusalHint {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kShownAtLeast = std::chrono::seconds(4);

  void refused(std::string text, Clock::time_point now);
  void accepted(Clock::time_point now);
  // After an edit of the field: refused with the hint fitField gave, or
  // accepted when it gave none.
  void edited(std::string hint, Clock::time_point now);
  // UTF-8; empty when the line says nothing.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  Clock::time_point since_;
};

}  // namespace forms
