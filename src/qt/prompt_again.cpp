// SPDX-License-Identifier: MIT
#include "qt/prompt_again.h"

#include "text/cp932.h"

namespace forms {

QString PromptHistory::hintFor(const text::Text& title, const text::Text& prompt,
                               const text::Text& initial) const {
  // All three texts must match the prompt closed last; a changed default alone is enough to give
  // no hint.
  if (!last_ || last_->title != title || last_->prompt != prompt || last_->initial != initial) {
    return QString();
  }
  return askedAgainHint(last_->answer);
}

void PromptHistory::closed(const text::Text& title, const text::Text& prompt,
                           const text::Text& initial, std::optional<text::Text> answer) {
  // Only one prompt is kept, so after A, B, A the second A gets no hint.
  last_ = Asked{title, prompt, initial, std::move(answer)};
}

QString askedAgainHint(const std::optional<text::Text>& answer) {
  // A cancelled prompt has no answer; this test must precede the reads through the optional below.
  if (!answer) return QStringLiteral("この入力は省略できません");
  if (answer->empty()) return QStringLiteral("何も入力されていません");
  const std::optional<std::string> utf8 = text::toUtf8(*answer);
  // Text without a UTF-8 form cannot be quoted.
  if (!utf8) return QStringLiteral("入力は受け付けられませんでした");
  return QStringLiteral("「%1」は受け付けられませんでした").arg(QString::fromStdString(*utf8));
}

}  // namespace forms
