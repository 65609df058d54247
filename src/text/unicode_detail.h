// SPDX-License-Identifier: MIT
// Between unicode.cpp and the platform's half of unicode.h.
#pragma once

#include <string>
#include <string_view>

#include "text/unicode.h"

namespace text::detail {

inline bool isCharacter(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// A run of characters (no U+0000, no lone surrogate) in form C.
std::u32string composedRun(std::u32string_view run);

}  // namespace text::detail
