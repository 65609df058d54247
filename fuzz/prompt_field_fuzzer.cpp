// SPDX-License-Identifier: MIT
// The prompt's field over arbitrary edits: insertions, replacements and
// deletions of arbitrary UTF-8 (invalid bytes included) and UTF-16 (lone
// surrogates included) at arbitrary places, each passed through fitEdit as
// the field does. After every edit the field holds at most 64 bytes of
// code-page text, whole characters, no control character, and it was changed
// only with a hint saying so (a paste's line breaks aside).
#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "qt/input_dialog.h"
#include "qt/qt_text.h"
#include "toolkit/prompt_rules.h"

using fuzzing::check;

namespace {

QString insertion(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return QString::fromUtf8(in.ConsumeRandomLengthString(96));
  const std::string raw = in.ConsumeRandomLengthString(96);
  QString s;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    s += QChar(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                     static_cast<unsigned char>(raw[i + 1]) << 8));
  }
  return s;
}

bool isLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

QString withoutLineBreaks(QString s) {
  s.removeIf(isLineBreak);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  QString field;
  for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
    const auto at = static_cast<qsizetype>(in.ConsumeIntegralInRange<std::size_t>(0, field.size()));
    const auto cut = static_cast<qsizetype>(
        in.ConsumeIntegralInRange<std::size_t>(0, static_cast<std::size_t>(field.size() - at)));
    const QString inserted = insertion(in);
    const QString after = field.left(at) + inserted + field.mid(at + cut);
    // Usually the cursor ends the insertion; anywhere at all now and then.
    const int cursor = in.ConsumeBool()
                           ? static_cast<int>(at + inserted.size())
                           : in.ConsumeIntegralInRange(-2, static_cast<int>(after.size()) + 2);
    const forms::FieldEdit edit = forms::fitEdit(field, after, cursor);

    const std::optional<text::Text> answer = forms::textOf(edit.text);
    check(answer.has_value(), "the field is whole characters of the code page");
    check(forms::fitsField(*answer), "at most 64 bytes and no control character");
    check(edit.cursor >= 0 && edit.cursor <= edit.text.size(), "the cursor inside the field");
    if (edit.hint.isEmpty()) {
      check(edit.text == withoutLineBreaks(edit.text) &&
                withoutLineBreaks(after).size() == edit.text.size() &&
                std::equal(edit.text.begin(), edit.text.end(), withoutLineBreaks(after).begin()),
            "without a hint nothing but line breaks is left out");
    }
    field = edit.text;
  }
  return 0;
}
