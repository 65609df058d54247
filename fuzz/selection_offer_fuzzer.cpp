// SPDX-License-Identifier: MIT
// The keeper's answers over arbitrary requests: any text it may be handed
// (malformed UTF-8 included), requests for any target at any time, INCR
// transfers in pieces of any size, and any hand-over header. Every text
// target gives the text itself, STRING only when Latin-1 can carry it, the
// protocol's own targets their values, anything else a refusal; the pieces of
// a transfer put together are the value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "clipboard_keeper/handover.h"
#include "clipboard_keeper/x11/selection_offer.h"
#include "support/keeper_atoms.h"

using fuzzing::check;
using namespace clipboard_keeper;

namespace {

// Encodes the opposite way from latin1FromUtf8 and shares no code with it, so the STRING check
// does not test the decoder against itself. A Latin-1 byte is its own character number: 0xE9
// becomes 0xC3 0xA9.
std::string utf8OfLatin1(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Drains one transfer as a requester would: non-empty pieces, then one empty piece as the end
// mark, then nothing at all. An empty value gives the end mark at once.
void checkPieces(const PropertyValue& value, std::size_t chunk) {
  IncrTransfer transfer(value, chunk);
  const std::size_t unit = value.format / 8;
  // The chunk rounded down to whole units, but at least one unit. With 4-byte units a chunk of 10
  // allows 8 bytes, and chunks of 3 or 0 still allow 4, so the transfer moves on.
  const std::size_t most = std::max(unit, chunk / unit * unit);
  std::string joined;
  for (;;) {
    const auto piece = transfer.nextChunk();
    check(piece.has_value(), "pieces until the empty one");
    if (piece->empty()) break;
    check(piece->size() <= most && piece->size() % unit == 0, "pieces of whole units, in size");
    joined += *piece;
  }
  check(transfer.finished() && !transfer.nextChunk(), "nothing after the empty piece");
  check(joined == value.bytes(), "the pieces make the value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const Atoms a = testAtoms();
  // Short input gives fewer than kHeaderSize bytes here, which decodeHeader refuses by size alone.
  const std::string header = in.ConsumeBytesAsString(kHeaderSize);
  if (const auto length = decodeHeader(header)) {
    check(*length <= kMaxTextSize, "a header's length is bounded");
    const auto again = encodeHeader(*length);
    check(std::string(again.begin(), again.end()) == header, "a header reads back");
  }
  const std::uint32_t maxUnits = in.ConsumeIntegral<std::uint32_t>();
  const std::size_t most = maxPropertyBytes(maxUnits);
  check(most >= 4 && most % 4 == 0, "a property write of whole words");
  // The limit counts 4-byte units. The floor of 4 is for tiny limits: with 0 units
  // maxPropertyBytes still gives 4.
  check(most <= std::max<std::size_t>(4, std::size_t{maxUnits} * 4), "within the request");

  const Timestamp owned = in.ConsumeIntegral<Timestamp>();
  const std::string text = in.ConsumeRandomLengthString(512);
  const Offer offer(text, owned, a);
  const std::optional<std::string> latin1 = latin1FromUtf8(text);
  if (latin1) {
    check(utf8OfLatin1(*latin1) == text, "STRING holds the text's own characters");
    for (unsigned char c : *latin1) {
      check(c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7F) || c >= 0xA0,
            "STRING has no control character but tab and newline");
    }
  }
  const std::vector<Atom> targets = offer.targets();

  // Each round takes at least the byte behind ConsumeBool, so the loop ends.
  while (in.remaining_bytes() > 0) {
    static constexpr Atom kKnown[] = {0, 4, 19, 31, 300, 301, 302, 303, 304, 305, 306, 307, 308};
    // A number from the whole range would hardly ever equal one of the few atoms that have an
    // answer, so a short list is used about half the time.
    const Atom target = in.ConsumeBool() ? in.PickValueInArray(kKnown) : in.ConsumeIntegral<Atom>();
    const Timestamp time = in.ConsumeIntegral<Timestamp>();
    // The difference is taken modulo 2^32, so the order survives a wrap of the clock: owned at
    // 0xFFFFFFF0 and asked at 0x10 gives 0x20, accepted; one tick before the ownership gives
    // 0xFFFFFFFF, refused.
    check(offer.answersRequestAt(time) ==
              (time == kCurrentTime || static_cast<std::uint32_t>(time - owned) < 0x80000000u),
          "requests from before the ownership are refused");
    const std::optional<PropertyValue> value = offer.convert(target);
    if (target == a.utf8String || target == a.textPlainUtf8 || target == a.textPlain) {
      // The value's type is the target asked for, not one common type for the three.
      check(value && *value == PropertyValue(target, 8, text), "text targets give the text");
    } else if (target == a.string) {
      check(latin1 ? value && *value == PropertyValue(a.string, 8, *latin1) : !value,
            "STRING only when Latin-1 carries the text");
    } else if (target == a.text) {
      // Here the type differs from the target: it tells the requester which encoding was chosen.
      check(value && (latin1 ? *value == PropertyValue(a.string, 8, *latin1)
                             : *value == PropertyValue(a.utf8String, 8, text)),
            "TEXT as STRING when it can, else as UTF8_STRING");
    } else if (target == a.targets) {
      check(value && value->type == a.atom && value->format == 32 &&
                wordsOf(value->bytes()) == targets,
            "TARGETS lists the targets");
    } else if (target == a.timestamp) {
      check(value && value->type == a.integer &&
                wordsOf(value->bytes()) == std::vector<std::uint32_t>{owned},
            "TIMESTAMP is the time of ownership");
    } else {
      // MULTIPLE ends here too: Offer::targets lists it, but convert has no value for it.
      check(!value, "any other target is refused");
    }
    // The text is at most 512 bytes, so sizes up to 600 cover both many pieces and a single one.
    if (value) checkPieces(*value, in.ConsumeIntegralInRange<std::size_t>(0, 600));
  }
  // Stands outside the loop so that it holds even for inputs that make no request.
  const bool offersString = std::find(targets.begin(), targets.end(), a.string) != targets.end();
  check(offersString == latin1.has_value(), "STRING listed only when it is given");
  return 0;
}
