// SPDX-License-Identifier: MIT
// Texts at the edge of Qt: the one place where the program's UTF-8 literals
// and its code-page Texts become QStrings and back.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace forms {

// UTF-8 of our own sources or of a converted Text.
QString qstring(std::string_view utf8);
// The Text as Qt shows it; nothing when it is not valid in the code page.
std::optional<QString> qstring(const text::Text& t);
// The QString in the code page; nothing when it holds a character the code
// page lacks (never a replacement).
std::optional<text::Text> textOf(const QString& s);

}  // namespace forms
