// SPDX-License-Identifier: MIT
// Texts: byte strings in the Japanese code page (CP932).
//
// Every caption, prompt, entered answer and fragment the program handles is a
// Text. All operations count in bytes, so a double-byte character counts two.
// A Text never holds UTF-8: it is made from 7-bit ASCII literals (checked at
// compile time), from a conversion at the edge (see cp932.h) or from the bytes
// of another Text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// A string literal that holds only 7-bit ASCII, which reads the same in the
// Japanese code page and in UTF-8. Anything else fails to compile.
class Ascii {
 public:
  template <std::size_t N>
  consteval Ascii(const char (&literal)[N]) : chars_(literal), size_(N - 1) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (static_cast<unsigned char>(literal[i]) >= 0x80) throw "non-ASCII byte in a Text literal";
    }
  }
  constexpr std::string_view view() const { return {chars_, size_}; }

 private:
  const char* chars_;
  std::size_t size_;
};

class Text {
 public:
  Text() = default;
  Text(Ascii literal) : bytes_(literal.view()) {}
  // Takes bytes that already are in the Japanese code page.
  static Text fromBytes(std::string bytes) {
    Text t;
    t.bytes_ = std::move(bytes);
    return t;
  }

  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  void reserve(std::size_t n) { bytes_.reserve(n); }

  Text& operator+=(const Text& other) {
    bytes_ += other.bytes_;
    return *this;
  }
  Text& operator+=(Ascii literal) {
    bytes_ += literal.view();
    return *this;
  }
  friend Text operator+(Text a, const Text& b) { return a += b; }
  friend Text operator+(Text a, Ascii b) { return a += b; }
  friend Text operator+(Ascii a, const Text& b) { return Text(a) += b; }

  // Exact comparison: same length, same bytes, letter case included.
  friend bool operator==(const Text&, const Text&) = default;
  friend bool operator==(const Text& a, Ascii b) { return a.bytes_ == b.view(); }

 private:
  std::string bytes_;
};

// The first n bytes; the whole text when it is shorter.
Text firstBytes(const Text& t, std::size_t n);
// The last n bytes; the whole text when it is shorter.
Text lastBytes(const Text& t, std::size_t n);
// n bytes from position p, counted from 1. A count past the end gives what
// there is; a position past the end (or 0) gives the empty text.
Text bytesAt(const Text& t, std::size_t p, std::size_t n);
// The decimal value: leading spaces skipped, an optional sign, then digits.
// A text that does not begin with a number gives 0.
long decimalValue(const Text& t);
// Upper-case hexadecimal without leading zeros; "0" for zero.
Text hexText(std::uint32_t value);
// The one-byte text of a character code (34 gives the double quote).
Text charText(unsigned char code);

}  // namespace text
