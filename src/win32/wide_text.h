// SPDX-License-Identifier: MIT
// Texts and the wide-character API: every string handed to Windows is UTF-16,
// converted at this edge, so the program behaves the same whatever the
// system's own code page is.
//
//   Text (code page 932) --wideOf--> UTF-16 --> window captions, dialogs, clipboard
//   UTF-16 --textOf--> Text, refusing what the code page cannot hold
//   UTF-8 literals of our sources (form description) --wideOfUtf8--> UTF-16
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/cp932.h"

namespace forms::win32 {

// The text in UTF-16; empty when its bytes are not valid in the code page.
std::optional<std::wstring> wideOf(const text::Text& t);
// UTF-16 to a Text; `refused` set (and the text incomplete) when a character
// has no place in the code page.
text::Encoding textOf(std::wstring_view wide);

std::wstring wideOfUtf8(std::string_view utf8);
std::string utf8OfWide(std::wstring_view wide);

}  // namespace forms::win32
