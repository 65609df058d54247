// SPDX-License-Identifier: MIT
// The prompt's field rule that both toolkits share, over arbitrary edits:
// insertions, replacements and deletions of arbitrary UTF-16 (lone
// surrogates, decomposed text and marks included) at arbitrary places, in a
// text or an address field, each passed through fitField as a field does.
// After every edit the field holds at most 64 bytes of code-page text, whole
// characters, no control character (and in an address nothing that would
// end the attribute), and it was changed only with a hint saying so, a
// paste's line breaks and its composition aside.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "check.h"
#include "text/cp932.h"
#include "text/unicode.h"
#include "toolkit/prompt_field.h"
#include "toolkit/prompt_rules.h"

using fuzzing::check;

namespace {

std::u16string insertion(FuzzedDataProvider& in) {
  const std::string raw = in.ConsumeRandomLengthString(96);
  std::u16string s;
  if (in.ConsumeBool()) {
    // Mostly characters that matter here: ASCII, kana, marks, spaces.
    static constexpr char16_t kPicks[] = {u'a',   u'"',   u'<',   u' ',   u'\n',  0x3000,
                                          0x304B, 0x3099, 0x309A, 0x0301, 0x0065, 0xFEFF,
                                          0xFE0F, 0x00A0, 0x1B,   0xD83D, 0xDE00, 0x65E5};
    for (unsigned char b : raw) s += kPicks[b % std::size(kPicks)];
    return s;
  }
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    s += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                               static_cast<unsigned char>(raw[i + 1]) << 8);
  }
  return s;
}

// UTF-8 of UTF-16 that has only whole pairs; empty with `ok` false otherwise.
std::string utf8Of(std::u16string_view s, bool& ok) {
  ok = true;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(s[++i]) - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      ok = false;
      return {};
    }
    out += text::utf8Of(c);
  }
  return out;
}

bool isLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const forms::FieldKind kind =
      in.ConsumeBool() ? forms::FieldKind::Address : forms::FieldKind::Text;
  std::u16string field;
  for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
    const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, field.size());
    const std::size_t cut = in.ConsumeIntegralInRange<std::size_t>(0, field.size() - at);
    const std::u16string inserted = insertion(in);
    const std::u16string after = field.substr(0, at) + inserted + field.substr(at + cut);
    // Usually the cursor ends the insertion; anywhere at all now and then.
    const std::size_t cursor = in.ConsumeBool()
                                   ? at + inserted.size()
                                   : in.ConsumeIntegralInRange<std::size_t>(0, after.size() + 2);
    const forms::FieldFit fit = forms::fitField(field, after, cursor, kind);

    bool whole = false;
    const text::Encoding answer = text::toCp932(utf8Of(fit.text, whole));
    check(whole && answer.ok(), "the field is whole characters of the code page");
    check(forms::fitsField(answer.text, kind), "at most 64 bytes, nothing the field refuses");
    check(fit.cursor <= fit.text.size(), "the cursor inside the field");
    if (fit.hint.empty()) {
      // Nothing left out but line breaks; composition may join characters.
      std::u16string unbroken = after;
      std::erase_if(unbroken, isLineBreak);
      bool ok = false;
      const std::string want = utf8Of(unbroken, ok);
      check(fit.text.size() <= unbroken.size(), "without a hint nothing is added");
      if (ok && fit.text.size() == unbroken.size()) {
        check(utf8Of(fit.text, whole) == want,
              "without a hint nothing but line breaks is left out");
      }
    }
    field = fit.text;
  }
  return 0;
}
