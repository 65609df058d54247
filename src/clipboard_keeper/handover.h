// SPDX-License-Identifier: MIT
// How the program hands its clipboard text to zorvane-clipboard-keeper.
//
//   program                                   keeper (fd 3 in, fd 4 out)
//   ------- text pipe: header, UTF-8 bytes -->  reads it to the end
//                                               owns the CLIPBOARD selection
//   <------ ready pipe: one byte 'R' ---------  then serves paste requests
//
// The header is the four bytes "ZCK1" and the length of the text as eight
// bytes, least significant first, so that a text cut short by a dying writer
// is told apart from a whole one. The keeper closes the ready pipe without
// writing when it cannot take the selection; the program waits for it only a
// bounded time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clipboard_keeper {

inline constexpr int kTextFd = 3;
inline constexpr int kReadyFd = 4;
inline constexpr char kReadyByte = 'R';
inline constexpr std::size_t kHeaderSize = 12;
// A clipboard text larger than this is refused (the program's fragments are
// far shorter; this only bounds what a faulty writer can make the keeper hold).
inline constexpr std::uint64_t kMaxTextSize = std::uint64_t{256} << 20;

inline std::array<char, kHeaderSize> encodeHeader(std::uint64_t size) {
  std::array<char, kHeaderSize> h{'Z', 'C', 'K', '1'};
  for (std::size_t i = 0; i < 8; ++i) h[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return h;
}

// The text's length, or nothing when the header is not one of ours or the
// length is over kMaxTextSize.
inline std::optional<std::uint64_t> decodeHeader(std::string_view h) {
  if (h.size() != kHeaderSize || h.substr(0, 4) != "ZCK1") return std::nullopt;
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    size |= std::uint64_t{static_cast<unsigned char>(h[4 + i])} << (8 * i);
  }
  if (size > kMaxTextSize) return std::nullopt;
  return size;
}

}  // namespace clipboard_keeper
