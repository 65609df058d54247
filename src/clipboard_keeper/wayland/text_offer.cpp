// SPDX-License-Identifier: MIT
#include "clipboard_keeper/wayland/text_offer.h"

#include <utility>

namespace clipboard_keeper {

// Lists the type names this text can be had under, in table order, and finds the bytes for a
// requested name.
TextOffer::TextOffer(std::string utf8) : text_(std::move(utf8)) {
  for (const TextType& type : kTextTypes) {
    if (text_.resolve(type.form)) types_.emplace_back(type.name);
  }
}

const std::string* TextOffer::bytesFor(std::string_view mimeType) const {
  for (const TextType& type : kTextTypes) {
    // The raw pointer outlives the temporary shared_ptr because text_ still holds the buffer.
    if (type.name == mimeType) return text_.bytes(type.form).get();
  }
  return nullptr;
}

}  // namespace clipboard_keeper
