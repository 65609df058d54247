// SPDX-License-Identifier: MIT
#include "clipboard_keeper/text_types.h"

#include <utility>

namespace clipboard_keeper {

// Converts UTF-8 text to Latin-1 where it can and hands out either form on request. The TextForms
// constructor settles once whether a Latin-1 form exists, and a null latin1_ records that it does
// not. resolve() reads that, and bytes() goes through resolve(), so the two agree.
std::optional<std::string> latin1FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    if (b0 < 0x80) {
      c = b0;
      i += 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // Five bits of the lead byte, then six of the next: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      c = (char32_t{b0} & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      i += 2;
    } else {
      // A longer sequence is above U+07FF, past Latin-1; a malformed one is
      // refused as well.
      return std::nullopt;
    }
    // C2 80 to C2 9F decode to the control characters 0x80 to 0x9F, refused here like 0x7F.
    const bool allowed = c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E) || c >= 0xA0;
    if (!allowed || c > 0xFF) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

TextForms::TextForms(std::string utf8)
    : utf8_(std::make_shared<const std::string>(std::move(utf8))) {
  if (std::optional<std::string> latin1 = latin1FromUtf8(*utf8_)) {
    // Equal bytes mean pure ASCII, so both pointers share one buffer.
    latin1_ = *latin1 == *utf8_ ? utf8_ : std::make_shared<const std::string>(*std::move(latin1));
  }
}

std::optional<TextForm> TextForms::resolve(TextForm form) const {
  switch (form) {
    case TextForm::kUtf8: return TextForm::kUtf8;
    case TextForm::kLatin1:
      return latin1_ ? std::optional<TextForm>(TextForm::kLatin1) : std::nullopt;
    case TextForm::kLatin1ElseUtf8: return latin1_ ? TextForm::kLatin1 : TextForm::kUtf8;
  }
  return std::nullopt;
}

std::shared_ptr<const std::string> TextForms::bytes(TextForm form) const {
  const auto resolved = resolve(form);
  if (!resolved) return nullptr;
  return *resolved == TextForm::kLatin1 ? latin1_ : utf8_;
}

}  // namespace clipboard_keeper
