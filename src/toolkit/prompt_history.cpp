// SPDX-License-Identifier: MIT
#include "toolkit/prompt_history.h"

#include "text/cp932.h"

namespace forms {

std::string PromptHistory::hintFor(const text::Text& title, const text::Text& prompt,
                                   const text::Text& initial) const {
  // All three texts must match the last closed prompt; with none remembered, or after forget(),
  // the hint is empty.
  if (!last_ || last_->title != title || last_->prompt != prompt || last_->initial != initial) {
    return {};
  }
  return askedAgainHint(last_->answer);
}

void PromptHistory::closed(const text::Text& title, const text::Text& prompt,
                           const text::Text& initial, std::optional<text::Text> answer) {
  // Overwrites the previous record, so only the latest prompt can count as asked again.
  last_ = Asked{title, prompt, initial, std::move(answer)};
}

std::string askedAgainHint(const std::optional<text::Text>& answer) {
  // No value means cancelled, which differs from an answer given as empty text.
  if (!answer) return "この入力は省略できません";
  if (answer->empty()) return "何も入力されていません";
  const std::optional<std::string> utf8 = text::toUtf8(*answer);
  // An answer that cannot be converted is reported without being quoted.
  if (!utf8) return "入力は受け付けられませんでした";
  return "「" + *utf8 + "」は受け付けられませんでした";
}

}  // namespace forms
