// SPDX-License-Identifier: MIT
#include "clipboard_keeper/selection_offer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace clipboard_keeper {

// All or nothing: one character that cannot be carried refuses the whole text. An empty text gives
// an empty string, not a refusal.
std::optional<std::string> latin1FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    if (b0 < 0x80) {
      c = b0;
      // Starting at 0xC2 leaves out 0xC0 and 0xC1, which could only begin overlong forms of ASCII.
      // 0xC3 0xA9 gives 3 << 6 | 0x29, which is 0xE9.
      i += 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      c = (char32_t{b0} & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      i += 2;
    } else {
      // A longer sequence is above U+07FF, past Latin-1; a malformed one is
      // refused as well.
      return std::nullopt;
    }
    // Carriage return, DEL and U+0080 to U+009F are refused, so a text with CR LF line ends has no
    // Latin-1 form.
    const bool allowed = c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E) || c >= 0xA0;
    if (!allowed || c > 0xFF) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// Words keep the machine's own byte order, and wordsOf reads them back the same way. The empty
// case is skipped because memcpy must not be given a null pointer.
std::string wordBytes(const std::vector<std::uint32_t>& words) {
  std::string bytes(words.size() * 4, '\0');
  if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

// Bytes after the last whole word are dropped: 10 bytes give 2 words.
std::vector<std::uint32_t> wordsOf(std::string_view bytes) {
  std::vector<std::uint32_t> words(bytes.size() / 4);
  if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
}

Offer::Offer(std::string utf8, Timestamp ownedSince, const Atoms& atoms)
    : utf8_(std::make_shared<const std::string>(std::move(utf8))),
      ownedSince_(ownedSince),
      atoms_(atoms) {
  if (std::optional<std::string> latin1 = latin1FromUtf8(*utf8_)) {
    // Plain ASCII is the same in both encodings, so one string serves both. When the text does not
    // fit Latin-1, latin1_ stays null, and targets and convert both go by that.
    latin1_ = *latin1 == *utf8_ ? utf8_ : std::make_shared<const std::string>(*std::move(latin1));
  }
}

std::vector<Atom> Offer::targets() const {
  std::vector<Atom> list{atoms_.targets,       atoms_.timestamp, atoms_.multiple, atoms_.utf8String,
                         atoms_.textPlainUtf8, atoms_.textPlain, atoms_.text};
  if (latin1_) list.push_back(atoms_.string);
  return list;
}

std::optional<PropertyValue> Offer::convert(Atom target) const {
  // Tested first, so that an entry of atoms_ equal to kNoAtom could never match.
  if (target == kNoAtom) return std::nullopt;
  if (target == atoms_.targets) return PropertyValue{atoms_.atom, 32, wordBytes(targets())};
  if (target == atoms_.timestamp)
    return PropertyValue{atoms_.integer, 32, wordBytes({ownedSince_})};
  if (target == atoms_.utf8String || target == atoms_.textPlainUtf8 || target == atoms_.textPlain) {
    return PropertyValue(target, 8, utf8_);
  }
  if (target == atoms_.string) {
    if (!latin1_) return std::nullopt;
    return PropertyValue(atoms_.string, 8, latin1_);
  }
  if (target == atoms_.text) {
    if (latin1_) return PropertyValue(atoms_.string, 8, latin1_);
    return PropertyValue(atoms_.utf8String, 8, utf8_);
  }
  return std::nullopt;
}

bool Offer::answersRequestAt(Timestamp time) const {
  if (time == kCurrentTime) return true;
  // Times within half the 32-bit range after ownedSince_ count as later, so the comparison works
  // across a wrap of the clock.
  return static_cast<std::uint32_t>(time - ownedSince_) < 0x80000000u;
}

std::size_t maxPropertyBytes(std::uint32_t maxRequestUnits) {
  const std::size_t total = std::size_t{maxRequestUnits} * 4;
  const std::size_t header = 24;
  // Keeps the unsigned subtraction below from wrapping. 7 units are 28 bytes and give the minimum
  // of 4; 8 units give 32 - 24 = 8.
  if (total <= header + 4) return 4;
  return (total - header) & ~std::size_t{3};
}

// The format must be at least 8, since the unit is a divisor. Whole units per chunk mean that no
// 32-bit item is split between pieces.
IncrTransfer::IncrTransfer(PropertyValue value, std::size_t chunkBytes) : value_(std::move(value)) {
  const std::size_t unit = value_.format / 8;
  chunkBytes_ = std::max(unit, chunkBytes / unit * unit);
}

// 10 bytes in chunks of 4 come as 4, 4, 2, then an empty piece, then nothing. finished_ is set
// only with the empty piece, not with the last data. Pieces are views into the value held here, so
// they must be used while the transfer exists.
std::optional<std::string_view> IncrTransfer::nextChunk() {
  if (finished_) return std::nullopt;
  const std::string_view all = value_.bytes();
  if (offset_ >= all.size()) {
    finished_ = true;
    return std::string_view();
  }
  const std::string_view piece = all.substr(offset_, chunkBytes_);
  offset_ += piece.size();
  return piece;
}

}  // namespace clipboard_keeper
