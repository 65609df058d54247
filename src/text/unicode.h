// SPDX-License-Identifier: MIT
// What the code page cannot tell about characters, from the platform's own
// Unicode tables: GLib's on Linux, the system's on Windows.
//
// Text from some systems arrives decomposed (か followed by U+3099 for が, e
// followed by U+0301 for é); the code page holds only the composed forms, so
// a text is composed (Unicode normalization form C) before it is converted.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `s` in normalization form C. Code points that are not characters (lone
// surrogates, values past U+10FFFF) are passed through untouched and nothing
// composes across them.
std::u32string composed(std::u32string_view s);

// Whether `c` is a combining mark (general category Mn or Me): one that
// draws on the character before it and is not seen on its own.
bool isCombiningMark(char32_t c);

}  // namespace text
