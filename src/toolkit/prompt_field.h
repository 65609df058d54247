// SPDX-License-Identifier: MIT
// What the prompt's field lets in: the one rule of both toolkits' prompts.
// Each toolkit's field is a thin adapter that hands every change of its text
// (typed, pasted, dropped, committed by the input method) to fitField and
// puts back what it returns; the hint goes to the prompt's hint line.
//
//   before, after, cursor (UTF-16, as the line edits hold them)
//     --> the inserted part, composed (form C: か + U+3099 is が)
//     --> its first line          ("2行目から後は入力しませんでした")
//     --> a control character, or in an address one that would end the
//         attribute: the whole insertion refused, the field as before
//     --> what the code page lacks left out, named (three, then など)
//     --> cut where the next character would pass the 64 bytes
//
// Characters a hint could not show as themselves (controls, format marks,
// combining marks, U+00A0, variation selectors, U+FEFF) are named U+XXXX.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/prompt_rules.h"

namespace forms {

struct FieldFit {
  std::u16string text;
  std::size_t cursor = 0;  // in UTF-16 units, after what was kept of the insertion
  std::string hint;        // UTF-8; empty when all that was inserted was kept
                           // (a paste's trailing line breaks aside)
};

// Fits the change from `before` to `after` (with the cursor at `cursor` in
// `after`, at the end of what was inserted) into a field of kind `kind`.
FieldFit fitField(std::u16string_view before, std::u16string_view after, std::size_t cursor,
                  FieldKind kind = FieldKind::Text, std::size_t limit = kPromptLimit);

// `c` as a hint shows it: itself in 「」, or its code (U+XXXX) when it would
// not be seen.
std::string shownCharacter(char32_t c);

}  // namespace forms
