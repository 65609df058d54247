// SPDX-License-Identifier: MIT
// The one-line prompt of the InputText operation.
//
//   title, prompt, default (Texts) --> dialog: label, field, hint, OK/ｷｬﾝｾﾙ
//   typing, pasting, dropping, input-method commits --> fitField --> field
//   OK --> the field as a Text;  ｷｬﾝｾﾙ, Escape, close --> nothing
//
// The field is a thin adapter over the rule both toolkits share
// (toolkit/prompt_field.h): every change of its text passes fitField, and
// the reason for what it left out goes to the hint line under the field
// (toolkit/refusal_hint.h for how long it stays).
#pragma once

#include <QString>
#include <optional>

#include "text/text.h"
#include "toolkit/prompt_rules.h"

class QWidget;

namespace desktop {
class InputMethodControl;
}  // namespace desktop
namespace forms {

// Opens the prompt, modal and owned by `owner` (null: modal to the whole
// program), with the default in the field, selected, and the keyboard focus
// on it. Returns the field's text on OK (possibly empty), nothing when the
// user cancels. The three texts must pass fitsPromptLimit.
// `japaneseInput` false makes the field take keys directly even while the
// desktop's input method is on. `kind` FieldKind::Address makes the field
// refuse, besides, what would end an attribute ('"', '<', '>', spaces).
std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         bool japaneseInput, FieldKind kind = FieldKind::Text);
// The same, with the field in the mode that SetImeMode last set, and
// `openingHint` on the hint line until the field is first changed (and as the
// field's description for assistive technology).
std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         const desktop::InputMethodControl& inputMethod,
                                         const QString& openingHint = QString(),
                                         FieldKind kind = FieldKind::Text);

}  // namespace forms
