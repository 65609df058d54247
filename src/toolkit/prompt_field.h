// SPDX-License-Identifier: MIT
// What the prompt's field lets in, for toolkits that check each change of the
// field themselves (the Win32 one; the Qt one has the same rule on QString in
// qt/input_dialog.h).
//
// Of the characters a change inserted (typed, pasted, committed by the input
// method) the field keeps those before the first line break, leaves out
// those the code page lacks, and stops where the next one would take the text
// past the limit; the hint line says why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/prompt_rules.h"

namespace forms {

struct FieldFit {
  std::u32string text;
  std::size_t cursor = 0;  // after what was kept of the insertion
  std::string hint;        // UTF-8; empty when everything inserted was kept
};

// Fits the change from `before` to `after` (with the cursor at `cursor` in
// `after`, at the end of what was inserted) into the field.
FieldFit fitField(std::u32string_view before, std::u32string_view after, std::size_t cursor,
                  std::size_t limit = kPromptLimit);

// The hint for a character the code page cannot hold, naming the one to type
// instead where the code page holds a look-alike.
std::string refusedCharacterHint(char32_t c);
// The hint for a full field.
std::string fullFieldHint(std::size_t limit);

}  // namespace forms
