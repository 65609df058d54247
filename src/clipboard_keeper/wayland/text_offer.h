// SPDX-License-Identifier: MIT
// What the Wayland keeper offers: the clipboard text under the types of
// text_types.h as MIME types (Wayland clients and, through the compositor, X
// clients ask for them), kept apart from the connection so that it can be
// tested on its own. Any other type is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard_keeper/text_types.h"

namespace clipboard_keeper {

class TextOffer {
 public:
  explicit TextOffer(std::string utf8);

  // The types, in order of preference.
  const std::vector<std::string>& mimeTypes() const { return types_; }
  // The bytes for one type, or nothing when the type is refused.
  const std::string* bytesFor(std::string_view mimeType) const;

 private:
  TextForms text_;
  std::vector<std::string> types_;
};

}  // namespace clipboard_keeper
