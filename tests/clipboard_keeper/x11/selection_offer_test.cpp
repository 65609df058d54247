// SPDX-License-Identifier: MIT
// What the X11 keeper answers for each target, the pieces of a large
// value, and the header of the text it is handed.
#include "clipboard_keeper/x11/selection_offer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard_keeper/handover.h"
#include "support/keeper_atoms.h"

namespace clipboard_keeper {
namespace {

// Follows a text from Offer to the requestor: convert turns a target into a PropertyValue of type,
// unit width in bits and bytes, and IncrTransfer cuts such a value into pieces. The tests cover
// encodings, protocol targets, request times, size limits and the sharing of one buffer between
// values. The last test turns to the handover header, encoding lengths and reading them back.
constexpr Atom kUnknownTarget = 999;  // e.g. text/html or image/png
const std::string kJapanese = "<FONT SIZE=\"3\" COLOR=\"#FF0000\">日本語〜ＯＫ</FONT>";

TEST(Offer, JapaneseTextIsOfferedAsUtf8OnlyAndNeverAsHtml) {
  const Atoms a = testAtoms();
  const Offer offer(kJapanese, 1000, a);
  // The order counts in this comparison, and STRING is absent because the text has no Latin-1
  // form.
  EXPECT_EQ(offer.targets(), (std::vector<Atom>{a.targets, a.timestamp, a.multiple, a.utf8String,
                                                a.textPlainUtf8, a.textPlain, a.text}));
  for (Atom target : {a.utf8String, a.textPlainUtf8, a.textPlain}) {
    // For these three the reply's type is the target that was asked for.
    EXPECT_EQ(offer.convert(target), (PropertyValue{target, 8, kJapanese})) << target;
  }
  // TEXT falls back to UTF8_STRING; STRING cannot hold the text.
  EXPECT_EQ(offer.convert(a.text), (PropertyValue{a.utf8String, 8, kJapanese}));
  EXPECT_EQ(offer.convert(a.string), std::nullopt);
  EXPECT_EQ(offer.convert(kUnknownTarget), std::nullopt);
  EXPECT_EQ(offer.convert(kNoAtom), std::nullopt);
  // MULTIPLE is answered pair by pair by the keeper, not as one value.
  EXPECT_EQ(offer.convert(a.multiple), std::nullopt);
}

TEST(Offer, Latin1TextIsOfferedAsStringAndTextToo) {
  const Atoms a = testAtoms();
  const Offer offer("caf\xC3\xA9", 1000, a);
  const auto targets = offer.targets();
  EXPECT_EQ(targets.back(), a.string);
  EXPECT_EQ(offer.convert(a.string), (PropertyValue{a.string, 8, "caf\xE9"}));
  // TEXT is answered with type STRING, not TEXT, so the requestor can tell the encoding from the
  // type; the bytes C3 A9 have become E9.
  EXPECT_EQ(offer.convert(a.text), (PropertyValue{a.string, 8, "caf\xE9"}));
  EXPECT_EQ(offer.convert(a.utf8String), (PropertyValue{a.utf8String, 8, "caf\xC3\xA9"}));
}

TEST(Offer, ProtocolTargetsAreWordLists) {
  const Atoms a = testAtoms();
  // The second argument is the time ownership began, which TIMESTAMP must give back as a single
  // word.
  const Offer offer("abc", 123456, a);
  const auto targets = offer.convert(a.targets);
  ASSERT_TRUE(targets);
  EXPECT_EQ(targets->type, a.atom);
  EXPECT_EQ(targets->format, 32);
  EXPECT_EQ(wordsOf(targets->bytes()), offer.targets());
  // Units are counted in the value's format, not in bytes: n targets take 4n bytes but make n
  // units.
  EXPECT_EQ(targets->units(), offer.targets().size());
  const auto timestamp = offer.convert(a.timestamp);
  ASSERT_TRUE(timestamp);
  EXPECT_EQ(timestamp->type, a.integer);
  EXPECT_EQ(timestamp->format, 32);
  EXPECT_EQ(wordsOf(timestamp->bytes()), std::vector<std::uint32_t>{123456});
}

TEST(Offer, EmptyTextIsStillATextWithoutATerminatingZero) {
  const Atoms a = testAtoms();
  const Offer offer("", 1, a);
  // An empty text gives a value of zero bytes, which is different from the nullopt of a refusal.
  EXPECT_EQ(offer.convert(a.utf8String), (PropertyValue{a.utf8String, 8, ""}));
  EXPECT_EQ(offer.convert(a.string), (PropertyValue{a.string, 8, ""}));
}

TEST(Offer, RequestsFromBeforeTheOwnershipAreRefused) {
  const Atoms a = testAtoms();
  const Offer offer("abc", 5000, a);
  // CurrentTime names no moment that could be compared with the ownership time, so it is accepted.
  EXPECT_TRUE(offer.answersRequestAt(kCurrentTime));
  EXPECT_TRUE(offer.answersRequestAt(5000));
  EXPECT_TRUE(offer.answersRequestAt(5001));
  EXPECT_FALSE(offer.answersRequestAt(4999));
  EXPECT_FALSE(offer.answersRequestAt(1));
  // Server time wraps around after 2^32 ms: shortly after the wrap is later.
  const Offer late("abc", 0xFFFFFF00u, a);
  // Modulo 2^32, 0x10 lies 0x110 (272) ms after 0xFFFFFF00, while 0xFFFFFE00 lies 0x100 (256) ms
  // before it.
  EXPECT_TRUE(late.answersRequestAt(0x10));
  EXPECT_FALSE(late.answersRequestAt(0xFFFFFE00u));
}

TEST(MaxPropertyBytes, LeavesRoomForTheRequestHeader) {
  // The server's limit counts four-byte units: 65535 of them are 262140 bytes, and taking off 24
  // leaves 262116.
  EXPECT_EQ(maxPropertyBytes(65535), 65535u * 4 - 24);  // a core-protocol server
  EXPECT_EQ(maxPropertyBytes(4096), 4096u * 4 - 24);
  // 8 units are 32 bytes, less 24 leaves 8. With 7 units 4 remain, and with 0 the subtraction
  // would fall below zero, so the result stays at 4.
  EXPECT_EQ(maxPropertyBytes(8), 8u);
  EXPECT_EQ(maxPropertyBytes(7), 4u);  // absurdly small servers: still a word
  EXPECT_EQ(maxPropertyBytes(0), 4u);
}

// However many requestors ask at once, the text is held once: every value
// handed out shares the offer's bytes, and ASCII text serves STRING from the
// same bytes as UTF8_STRING.
TEST(Offer, ValuesShareTheOneCopyOfTheText) {
  const Atoms a = testAtoms();
  const Offer japanese(kJapanese, 1000, a);
  const auto first = japanese.convert(a.utf8String), second = japanese.convert(a.utf8String);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->sharesBytesWith(*second));
  EXPECT_TRUE(first->sharesBytesWith(*japanese.convert(a.text)));
  // Equal addresses show that the value points into the offer's own buffer, not at an equal copy.
  EXPECT_EQ(first->bytes().data(), japanese.utf8().data());
  IncrTransfer transfer(*first, 7);
  EXPECT_TRUE(transfer.value().sharesBytesWith(*second));

  const Offer ascii("<B>abc</B>", 1000, a);
  EXPECT_TRUE(ascii.convert(a.string)->sharesBytesWith(*ascii.convert(a.utf8String)));
  const Offer latin1("caf\xC3\xA9", 1000, a);
  // Here é takes two bytes in UTF-8 and one in Latin-1, so the two forms need separate buffers.
  EXPECT_FALSE(latin1.convert(a.string)->sharesBytesWith(*latin1.convert(a.utf8String)));
}

TEST(IncrTransfer, HandsOutEveryByteInChunksThenOneEmptyPiece) {
  const std::string data = "0123456789abcdefghij";  // 20 bytes
  // The sizes cover single bytes, chunks that do not divide 20, an exact fit and a chunk larger
  // than the data.
  for (std::size_t chunk : {1u, 3u, 7u, 20u, 64u}) {
    IncrTransfer t(PropertyValue{304, 8, data}, chunk);
    std::string joined;
    std::size_t pieces = 0;
    // The closing empty piece is taken by the loop condition and so is not counted in `pieces`.
    for (auto piece = t.nextChunk(); piece && !piece->empty(); piece = t.nextChunk()) {
      EXPECT_LE(piece->size(), chunk);
      joined += *piece;
      ++pieces;
    }
    EXPECT_EQ(joined, data) << chunk;
    // Division rounded up: for chunks of 7, (20 + 6) / 7 gives 3 pieces, of 7, 7 and 6 bytes.
    EXPECT_EQ(pieces, (data.size() + chunk - 1) / chunk) << chunk;
    EXPECT_TRUE(t.finished());
    // The empty piece comes once; after it there is nothing more to hand out.
    EXPECT_EQ(t.nextChunk(), std::nullopt);
  }
}

TEST(IncrTransfer, ChunksOfWordValuesHoldWholeWords) {
  const std::string words = wordBytes({1, 2, 3, 4, 5});
  // Five words are 20 bytes, so the pieces are 8, 8 and 4 bytes; a 10-byte piece would split a
  // word.
  IncrTransfer t(PropertyValue{4, 32, words}, 10);  // 10 bytes: two whole words
  const auto first = t.nextChunk();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 8u);
  std::string rest;
  for (auto piece = t.nextChunk(); piece && !piece->empty(); piece = t.nextChunk()) {
    EXPECT_EQ(piece->size() % 4, 0u);
    rest += *piece;
  }
  EXPECT_EQ(std::string(*first) + rest, words);
}

TEST(Handover, HeaderCarriesTheLengthAndRejectsOthers) {
  for (std::uint64_t size :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x1234567}, kMaxTextSize}) {
    // kMaxTextSize itself must still be accepted, which fixes the limit as inclusive.
    const auto h = encodeHeader(size);
    EXPECT_EQ(decodeHeader(std::string_view(h.data(), h.size())), size);
  }
  // Encoding takes a length over the limit; it is decodeHeader that turns it down.
  const auto tooLarge = encodeHeader(kMaxTextSize + 1);
  EXPECT_EQ(decodeHeader(std::string_view(tooLarge.data(), tooLarge.size())), std::nullopt);
  const auto good = encodeHeader(5);
  std::string otherMagic(good.data(), good.size());
  // Only this one byte changes and the length stays a valid 5, so the refusal can come only from
  // the magic.
  otherMagic[3] = '2';
  EXPECT_EQ(decodeHeader(otherMagic), std::nullopt);
  // Four bytes are too few to hold a length as well, so a truncated header is refused.
  EXPECT_EQ(decodeHeader("ZCK1"), std::nullopt);
}

}  // namespace
}  // namespace clipboard_keeper
