// SPDX-License-Identifier: MIT
// What the Wayland keeper offers: the clipboard text under the MIME types
// that Wayland clients (and, through the compositor, X clients) ask for, kept
// apart from the connection so that it can be tested on its own.
//
//   text/plain;charset=utf-8, text/plain, UTF8_STRING   the UTF-8 bytes
//   STRING    only when every character is Latin-1 (tab and newline the only
//             control characters): those bytes
//   TEXT      as STRING when it is offered, else the UTF-8 bytes
//
// Any other type is refused. No value carries a terminating zero byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clipboard_keeper {

class TextOffer {
 public:
  explicit TextOffer(std::string utf8);

  // The types, in order of preference.
  const std::vector<std::string>& mimeTypes() const { return types_; }
  // The bytes for one type, or nothing when the type is refused.
  const std::string* bytesFor(std::string_view mimeType) const;

 private:
  std::string utf8_;
  std::optional<std::string> latin1_;
  std::vector<std::string> types_;
};

}  // namespace clipboard_keeper
