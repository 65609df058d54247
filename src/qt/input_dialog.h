// SPDX-License-Identifier: MIT
// The one-line prompt of the InputText operation.
//
//   title, prompt, default (Texts) --> dialog: label, field, hint, OK/ｷｬﾝｾﾙ
//   typing, pasting, dropping, input-method commits --> fitEdit --> field
//   OK --> the field as a Text;  ｷｬﾝｾﾙ, Escape, close --> nothing
//
// The field holds at most 64 bytes in the Japanese code page and only
// characters the code page holds, and no control character: every change of
// its text passes fitEdit, which keeps of the inserted part what fits, whole
// characters only, leaves out what the code page lacks and refuses an
// insertion with a control character in it, naming the reason in the hint
// line under the field (see refusal_hint.h for how long it stays).
#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "text/text.h"
#include "toolkit/prompt_rules.h"

class QWidget;

namespace forms {}  // namespace forms
namespace desktop {
class InputMethodControl;
}  // namespace desktop
namespace forms {

// Opens the prompt, modal and owned by `owner` (null: modal to the whole
// program), with the default in the field, selected, and the keyboard focus
// on it. Returns the field's text on OK (possibly empty), nothing when the
// user cancels. The three texts must pass fitsPromptLimit.
// `japaneseInput` false makes the field take keys directly even while the
// desktop's input method is on.
std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         bool japaneseInput);
// The same, with the field in the mode that SetImeMode last set, and
// `openingHint` on the hint line until the field is first changed (and as the
// field's description for assistive technology).
std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         const desktop::InputMethodControl& inputMethod,
                                         const QString& openingHint = QString());

// One change of the field's text, as fitEdit leaves it.
struct FieldEdit {
  QString text;
  int cursor = 0;
  QString hint;  // empty when all that was inserted was kept (a paste's line breaks aside)
};

// Fits the change from `before` to `after` (with the cursor at `cursor`
// after it, at the end of what was inserted) into the field: of the
// inserted characters it keeps those before the first line break, leaves
// out those the code page lacks, and stops where the next one would take the
// text past `limit` bytes. An insertion with a control character in it is
// refused whole: the field keeps `before`. The hint names what was left out.
FieldEdit fitEdit(const QString& before, const QString& after, int cursor,
                  std::size_t limit = kPromptLimit);

}  // namespace forms
