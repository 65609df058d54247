// SPDX-License-Identifier: MIT
// A prompt asked again. The mode commands open the same prompt once more, at
// once and with the same title, prompt and default, when they refuse its
// answer; nothing else in a procedure does. The toolkit notices that and
// says so on the hint line of the prompt asked again, naming what it had
// been given, so that a person who typed over the default learns why the
// prompt is back and what they typed is not lost from view.
//
//   InputText --> hintFor(prompt) --> dialog --> closed(prompt, answer)
//   another dialog, the next event procedure --> forget()
#pragma once

#include <optional>
#include <string>

#include "text/text.h"

namespace forms {

class PromptHistory {
 public:
  // The hint (UTF-8) for a prompt about to open: empty unless it is the
  // prompt that last closed, asked again.
  std::string hintFor(const text::Text& title, const text::Text& prompt,
                      const text::Text& initial) const;
  // The prompt closed with this answer; nothing when it was cancelled.
  void closed(const text::Text& title, const text::Text& prompt, const text::Text& initial,
              std::optional<text::Text> answer);
  // Something else came between: another dialog, or the next procedure.
  void forget() { last_.reset(); }

 private:
  struct Asked {
    text::Text title, prompt, initial;
    std::optional<text::Text> answer;
  };
  std::optional<Asked> last_;
};

// What the prompt asked again says about the answer it had: cancelled
// (nothing), empty, or refused as it was.
std::string askedAgainHint(const std::optional<text::Text>& answer);

}  // namespace forms
