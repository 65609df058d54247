// SPDX-License-Identifier: MIT
#include "clipboard_keeper/wayland/text_offer.h"

#include <utility>

#include "clipboard_keeper/selection_offer.h"

namespace clipboard_keeper {

TextOffer::TextOffer(std::string utf8) : utf8_(std::move(utf8)), latin1_(latin1FromUtf8(utf8_)) {
  types_ = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT"};
  if (latin1_) types_.emplace_back("STRING");
}

const std::string* TextOffer::bytesFor(std::string_view mimeType) const {
  if (mimeType == "text/plain;charset=utf-8" || mimeType == "text/plain" ||
      mimeType == "UTF8_STRING") {
    return &utf8_;
  }
  if (mimeType == "STRING") return latin1_ ? &*latin1_ : nullptr;
  if (mimeType == "TEXT") return latin1_ ? &*latin1_ : &utf8_;
  return nullptr;
}

}  // namespace clipboard_keeper
