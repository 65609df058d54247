// The prompt's limits, shared by every toolkit and the tests' scripted one:
// its field, title, prompt and default each hold at most 64 bytes of text in
// the Japanese code page.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace forms {

inline constexpr std::size_t kPromptLimit = 64;

// Whether `t` may be a title, prompt or default of the prompt: at most 64
// bytes of valid code-page text. Anything else is error 5.
bool fitsPromptLimit(const text::Text& t);

}  // namespace forms
