// SPDX-License-Identifier: MIT
#include "qt/qt_text.h"

#include "text/cp932.h"

namespace forms {

// Converts text between Qt's strings, UTF-8 and the code page, passing a failed conversion on as
// an empty optional.
QString qstring(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<QString> qstring(const text::Text& t) {
  const std::optional<std::string> utf8 = text::toUtf8(t);
  if (!utf8) return std::nullopt;
  return qstring(*utf8);
}

std::optional<text::Text> textOf(const QString& s) {
  text::Encoding e = text::toCp932(s.toStdString());
  if (!e.ok()) return std::nullopt;
  // The move is spelled out because a member of a local is not moved implicitly.
  return std::move(e.text);
}

}  // namespace forms
