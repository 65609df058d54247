// SPDX-License-Identifier: MIT
// The names a clipboard text is offered under, the same for both keepers (X11
// targets, Wayland MIME types), and the bytes each carries:
//
//   UTF8_STRING, text/plain;charset=utf-8, text/plain   the UTF-8 bytes
//   TEXT     as STRING when it is offered, else the UTF-8 bytes
//   STRING   only when every character is Latin-1 (tab and newline the only
//            control characters): those bytes
//
// Any other name is refused. No value carries a terminating zero byte.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clipboard_keeper {

enum class TextForm { kUtf8, kLatin1, kLatin1ElseUtf8 };

struct TextType {
  std::string_view name;
  TextForm form;
};

// In order of preference.
inline constexpr std::array<TextType, 5> kTextTypes{{
    {"UTF8_STRING", TextForm::kUtf8},
    {"text/plain;charset=utf-8", TextForm::kUtf8},
    {"text/plain", TextForm::kUtf8},
    {"TEXT", TextForm::kLatin1ElseUtf8},
    {"STRING", TextForm::kLatin1},
}};

// The text as STRING (Latin-1, with tab and newline as the only control
// characters), or nothing when some character is not representable there or
// the input is not well-formed UTF-8.
std::optional<std::string> latin1FromUtf8(std::string_view utf8);

// A clipboard text in the forms it is offered in. The bytes are shared, not
// copied: however many requests are answered at once, each form is one copy
// (and the ASCII text's Latin-1 form is its UTF-8 one).
class TextForms {
 public:
  explicit TextForms(std::string utf8);

  const std::string& utf8() const { return *utf8_; }
  // What a form comes as for this text: TEXT is STRING when the text has a
  // Latin-1 form, else UTF-8; nothing for STRING when it has none.
  std::optional<TextForm> resolve(TextForm form) const;
  // The bytes of a form, or null when the text does not have it.
  std::shared_ptr<const std::string> bytes(TextForm form) const;

 private:
  std::shared_ptr<const std::string> utf8_;
  std::shared_ptr<const std::string> latin1_;
};

}  // namespace clipboard_keeper
