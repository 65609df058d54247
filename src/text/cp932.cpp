// SPDX-License-Identifier: MIT
#include "text/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace text {
namespace {

constexpr char32_t kWaveDash = 0x301C;
constexpr unsigned char kWaveDashLead = 0x81, kWaveDashTrail = 0x60;

// glibc's CP932 converters, opened once. iconv descriptors keep shift state
// between calls, which CP932 and UTF-8 do not have, so sharing them is safe
// on the one thread that converts.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`, or returns false.
  bool convert(std::string_view in, std::string& out) {
    char buffer[16];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& encoder() {
  static Converter c("CP932", "UTF-8");
  return c;
}
Converter& decoder() {
  static Converter c("UTF-8", "CP932");
  return c;
}

// Reads one UTF-8 sequence at `i`; returns its length, 0 when malformed.
std::size_t readUtf8(std::string_view s, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    c = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Decodes one CP932 character at `i` and appends it; returns its length, 0
// when the bytes there are not a character of the code page.
std::size_t decodeOne(const std::string& bytes, std::size_t i, std::string& out) {
  const auto b = static_cast<unsigned char>(bytes[i]);
  if (b < 0x80) {
    out += static_cast<char>(b);
    return 1;
  }
  const std::size_t len = isLeadByte(b) ? 2 : 1;
  if (i + len > bytes.size()) return 0;
  if (len == 2 && b == kWaveDashLead &&
      static_cast<unsigned char>(bytes[i + 1]) == kWaveDashTrail) {
    out += utf8Of(kWaveDash);
    return 2;
  }
  return decoder().convert(std::string_view(bytes).substr(i, len), out) ? len : 0;
}

// The CP932 bytes for one character, or empty when the code page lacks it.
std::string encodeOne(char32_t c, std::string_view utf8) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c == kWaveDash) return {static_cast<char>(kWaveDashLead), static_cast<char>(kWaveDashTrail)};
  std::string out;
  if (!encoder().convert(utf8, out)) return {};
  return out;
}

}  // namespace

std::string utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

Encoding toCp932(std::string_view utf8) {
  Encoding result;
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t len = readUtf8(utf8, i, c);
    if (len == 0) {
      result.refused = 0xFFFD;
      result.refusedAt = i;
      break;
    }
    std::string one = encodeOne(c, utf8.substr(i, len));
    // A character counts as held only if it reads back as itself.
    std::string back;
    if (one.empty() || decodeOne(one, 0, back) != one.size() || back != utf8.substr(i, len)) {
      result.refused = c;
      result.refusedAt = i;
      break;
    }
    bytes += one;
    i += len;
  }
  result.text = Text::fromBytes(std::move(bytes));
  return result;
}

std::optional<std::string> toUtf8(const Text& t) {
  const std::string& bytes = t.bytes();
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = decodeOne(bytes, i, out);
    if (len == 0) return std::nullopt;
    i += len;
  }
  return out;
}

std::optional<char32_t> lookAlikeFor(char32_t c) {
  const std::string utf8 = utf8Of(c);
  const std::string one = encodeOne(c, utf8);
  std::string back;
  if (one.empty() || decodeOne(one, 0, back) != one.size() || back == utf8) return std::nullopt;
  char32_t other = 0;
  if (readUtf8(back, 0, other) != back.size()) return std::nullopt;
  return other;
}

}  // namespace text
