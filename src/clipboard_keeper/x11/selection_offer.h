// SPDX-License-Identifier: MIT
// What the X11 keeper answers when a program asks for the clipboard text,
// kept apart from the X connection so that it can be tested on its own.
//
// The text goes under the targets of text_types.h, after the selection
// protocol's own: TARGETS, TIMESTAMP, MULTIPLE. Any other target is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard_keeper/text_types.h"

namespace clipboard_keeper {

using Atom = std::uint32_t;
using Timestamp = std::uint32_t;
inline constexpr Atom kNoAtom = 0;
inline constexpr Timestamp kCurrentTime = 0;

// The atoms the keeper deals in, as the server numbered them.
struct Atoms {
  Atom targets = kNoAtom;
  Atom timestamp = kNoAtom;
  Atom multiple = kNoAtom;
  Atom atomPair = kNoAtom;
  Atom utf8String = kNoAtom;
  Atom textPlainUtf8 = kNoAtom;
  Atom textPlain = kNoAtom;
  Atom text = kNoAtom;
  Atom string = kNoAtom;
  Atom atom = kNoAtom;
  Atom integer = kNoAtom;
  Atom incr = kNoAtom;

  // The atom of a text type's name (kTextTypes), kNoAtom for another name.
  Atom of(std::string_view name) const;
};

// A property value as ChangeProperty takes it. For format 32 the bytes are
// 32-bit words in the machine's byte order. The bytes are shared, not
// copied: every value of the text that the keeper hands out, to however many
// requestors at once, is the one copy that the offer holds.
class PropertyValue {
 public:
  PropertyValue() : data_(std::make_shared<const std::string>()) {}
  PropertyValue(Atom type, std::uint8_t format, std::string bytes)
      : type(type), format(format), data_(std::make_shared<const std::string>(std::move(bytes))) {}
  PropertyValue(Atom type, std::uint8_t format, std::shared_ptr<const std::string> bytes)
      : type(type), format(format), data_(std::move(bytes)) {}

  Atom type = kNoAtom;
  std::uint8_t format = 8;

  std::string_view bytes() const { return *data_; }
  std::uint32_t units() const { return static_cast<std::uint32_t>(data_->size() / (format / 8)); }
  // Whether the two share their bytes (rather than hold equal ones).
  bool sharesBytesWith(const PropertyValue& other) const { return data_ == other.data_; }
  friend bool operator==(const PropertyValue& a, const PropertyValue& b) {
    return a.type == b.type && a.format == b.format && a.bytes() == b.bytes();
  }

 private:
  std::shared_ptr<const std::string> data_;
};

// Format-32 property bytes of a list of atoms or numbers.
std::string wordBytes(const std::vector<std::uint32_t>& words);
std::vector<std::uint32_t> wordsOf(std::string_view bytes);

class Offer {
 public:
  // `ownedSince` is the server time at which the keeper took the selection.
  Offer(std::string utf8, Timestamp ownedSince, const Atoms& atoms);

  const std::string& utf8() const { return text_.utf8(); }
  Timestamp ownedSince() const { return ownedSince_; }

  // The targets list, in order of preference.
  std::vector<Atom> targets() const;
  // The value for one target, or nothing when the target is refused.
  // MULTIPLE is not converted here: its pairs come back through this one.
  std::optional<PropertyValue> convert(Atom target) const;
  // A request stamped before the keeper owned the selection is refused, as
  // the selection protocol asks; CurrentTime is taken as now. Server times
  // wrap around after 49 days, so "before" is within half the range.
  bool answersRequestAt(Timestamp time) const;

 private:
  TextForms text_;
  Timestamp ownedSince_;
  Atoms atoms_;
};

// The largest property data one ChangeProperty request may carry on a server
// whose maximum request length is `maxRequestUnits` four-byte units (the
// request's header takes 24 bytes). A multiple of four, and at least 4.
std::size_t maxPropertyBytes(std::uint32_t maxRequestUnits);

// The value sent in pieces (INCR) after the requestor deletes the property
// each time: the data in chunks of at most `chunkBytes` (whole units of the
// format), then one empty piece, which ends the transfer.
class IncrTransfer {
 public:
  IncrTransfer(PropertyValue value, std::size_t chunkBytes);

  const PropertyValue& value() const { return value_; }
  // The next piece, or nothing once the empty piece has been given.
  std::optional<std::string_view> nextChunk();
  bool finished() const { return finished_; }

 private:
  PropertyValue value_;
  std::size_t chunkBytes_;
  std::size_t offset_ = 0;
  bool finished_ = false;
};

}  // namespace clipboard_keeper
