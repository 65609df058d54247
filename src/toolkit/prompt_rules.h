// SPDX-License-Identifier: MIT
// The prompt's limits, shared by every toolkit and the tests' scripted one:
// its field, title, prompt and default each hold at most 64 bytes of text in
// the Japanese code page, and its field takes no control character (an
// address field nothing that would end its attribute either). What the field
// does with each change is prompt_field.h.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace forms {

inline constexpr std::size_t kPromptLimit = 64;

// What a prompt asks for. An address goes between the double quotes of an
// attribute (HREF, SRC), so its field also refuses what would end the
// attribute or the tag there: '"', '<', '>' and white space
// (isAddressBreaker).
enum class FieldKind { Text, Address };

// Whether `t` may be a title, prompt or default of the prompt: at most 64
// bytes of valid code-page text. Anything else is error 5.
bool fitsPromptLimit(const text::Text& t);

// Whether the field refuses `c` as a control character: U+0000 to U+001F,
// U+007F and U+0080 to U+009F. An answer goes into the fragment as it is, so
// such a character would be a raw control byte there; and with ESC (the
// cancel marker's one byte) refused, no answer can be the cancel marker.
// Tab is refused too: the Tab key moves the focus, so a tab only comes
// pasted, and it would be a control byte in the fragment like any other.
// Line breaks are control characters as well; a field takes the first line
// of a paste before it looks at what is in it.
bool isControlCharacter(char32_t c);

// Whether an address field refuses `c`: '"', '<', '>' and white space (the
// ASCII space, U+3000 and the other spaces of Unicode; tab and line breaks
// are control characters already).
bool isAddressBreaker(char32_t c);

// Whether `t` could be typed into a field of kind `kind`: at most 64 bytes of
// code-page text without control characters, and for an address none of
// isAddressBreaker.
bool fitsField(const text::Text& t, FieldKind kind = FieldKind::Text);

}  // namespace forms
