// SPDX-License-Identifier: MIT
#include "clipboard_keeper/x11/selection_offer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace clipboard_keeper {

Atom Atoms::of(std::string_view name) const {
  if (name == "UTF8_STRING") return utf8String;
  if (name == "text/plain;charset=utf-8") return textPlainUtf8;
  if (name == "text/plain") return textPlain;
  if (name == "TEXT") return text;
  if (name == "STRING") return string;
  return kNoAtom;
}

std::string wordBytes(const std::vector<std::uint32_t>& words) {
  std::string bytes(words.size() * 4, '\0');
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

std::vector<std::uint32_t> wordsOf(std::string_view bytes) {
  // Bytes short of a whole word are dropped: 10 bytes give 2 words.
  std::vector<std::uint32_t> words(bytes.size() / 4);
  if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
}

Offer::Offer(std::string utf8, Timestamp ownedSince, const Atoms& atoms)
    : text_(std::move(utf8)), ownedSince_(ownedSince), atoms_(atoms) {}

std::vector<Atom> Offer::targets() const {
  std::vector<Atom> list{atoms_.targets, atoms_.timestamp, atoms_.multiple};
  for (const TextType& type : kTextTypes) {
    // A type whose form the text cannot take is left out; convert applies the same test before it
    // answers.
    if (text_.resolve(type.form)) list.push_back(atoms_.of(type.name));
  }
  return list;
}

std::optional<PropertyValue> Offer::convert(Atom target) const {
  // Atoms::of gives kNoAtom for a name it does not know, so a zero target let through could match
  // one in the loop below.
  if (target == kNoAtom) return std::nullopt;
  if (target == atoms_.targets) return PropertyValue{atoms_.atom, 32, wordBytes(targets())};
  if (target == atoms_.timestamp)
    return PropertyValue{atoms_.integer, 32, wordBytes({ownedSince_})};
  for (const TextType& type : kTextTypes) {
    if (atoms_.of(type.name) != target) continue;
    const auto form = text_.resolve(type.form);
    if (!form) return std::nullopt;
    // The UTF-8 names are their own types; TEXT says which it came as.
    const Atom valueType = type.form == TextForm::kUtf8 ? target
                           : *form == TextForm::kLatin1 ? atoms_.string
                                                        : atoms_.utf8String;
    return PropertyValue(valueType, 8, text_.bytes(*form));
  }
  return std::nullopt;
}

bool Offer::answersRequestAt(Timestamp time) const {
  if (time == kCurrentTime) return true;
  // The unsigned difference holds across the wrap: owned since 0xFFFFFFF0, a request at 0x10 gives
  // 0x20 and is answered; one at 0xFFFFFFEF gives 0xFFFFFFFF and is refused.
  return static_cast<std::uint32_t>(time - ownedSince_) < 0x80000000u;
}

std::size_t maxPropertyBytes(std::uint32_t maxRequestUnits) {
  const std::size_t total = std::size_t{maxRequestUnits} * 4;
  const std::size_t header = 24;
  // Returning here also keeps the subtraction below from wrapping under zero. With 65535 units the
  // result is 262140 - 24 = 262116.
  if (total <= header + 4) return 4;
  return (total - header) & ~std::size_t{3};
}

IncrTransfer::IncrTransfer(PropertyValue value, std::size_t chunkBytes) : value_(std::move(value)) {
  const std::size_t unit = value_.format / 8;
  // Rounded down to whole units but never below one, or nextChunk would not advance: for format
  // 32, 10 becomes 8 and 3 becomes 4.
  chunkBytes_ = std::max(unit, chunkBytes / unit * unit);
}

std::optional<std::string_view> IncrTransfer::nextChunk() {
  if (finished_) return std::nullopt;
  const std::string_view all = value_.bytes();
  // An empty value gets here on the first call, so its transfer is the empty piece alone.
  if (offset_ >= all.size()) {
    finished_ = true;
    return std::string_view();
  }
  const std::string_view piece = all.substr(offset_, chunkBytes_);
  offset_ += piece.size();
  return piece;
}

}  // namespace clipboard_keeper
