// SPDX-License-Identifier: MIT
// What the Wayland keeper offers for each MIME type.
#include "clipboard_keeper/wayland/text_offer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace clipboard_keeper {
namespace {

// Holds TextOffer to two promises, using one text beyond Latin-1 and one within it: each type
// yields the right bytes or none, and the advertised list matches what is answered. The first test
// looks types up one at a time; the second compares whole lists and then asks for each type on
// them.
const std::string kJapanese = "<FONT SIZE=\"3\" COLOR=\"#FF0000\">日本語〜ＯＫ</FONT>";
const std::string kLatin1Utf8 = "café <I>naïve</I> ½";
// The same text as kLatin1Utf8 with é, ï and ½ as single bytes; the v after \xef is no hex digit,
// so the escape ends there.
const std::string kLatin1 = "caf\xe9 <I>na\xefve</I> \xbd";

TEST(TextOffer, TypesAndTheirBytes) {
  struct Case {
    std::string text;
    std::string mime;
    std::optional<std::string> bytes;  // nothing: refused
  };
  const std::vector<Case> cases = {
      {kJapanese, "text/plain;charset=utf-8", kJapanese},
      {kJapanese, "text/plain", kJapanese},
      {kJapanese, "UTF8_STRING", kJapanese},
      {kJapanese, "TEXT", kJapanese},  // not Latin-1: TEXT carries UTF-8
      {kJapanese, "STRING", std::nullopt},
      {kLatin1Utf8, "STRING", kLatin1},
      {kLatin1Utf8, "TEXT", kLatin1},
      {kLatin1Utf8, "text/plain;charset=utf-8", kLatin1Utf8},
      {kJapanese, "text/html", std::nullopt},
      {kJapanese, "image/png", std::nullopt},
      {kJapanese, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mime + " of " + c.text);
    const TextOffer offer(c.text);
    const std::string* bytes = offer.bytesFor(c.mime);
    // A mismatch ends the whole test here, which also keeps the comparison below from reading an
    // absent expected value.
    ASSERT_EQ(bytes != nullptr, c.bytes.has_value());
    if (bytes) {
      EXPECT_EQ(*bytes, *c.bytes);
    }
  }
}

TEST(TextOffer, OffersStringOnlyWhenLatin1CarriesTheText) {
  const std::vector<std::string> utf8Only = {"UTF8_STRING", "text/plain;charset=utf-8",
                                             "text/plain", "TEXT"};
  // Comparing vectors checks the order too, so moving a type in the list fails this test.
  EXPECT_EQ(TextOffer(kJapanese).mimeTypes(), utf8Only);
  std::vector<std::string> withString = utf8Only;
  // STRING is expected last, after the types that carry UTF-8.
  withString.emplace_back("STRING");
  EXPECT_EQ(TextOffer(kLatin1Utf8).mimeTypes(), withString);
  // Every type offered is answered.
  for (const auto& text : {kJapanese, kLatin1Utf8}) {
    const TextOffer offer(text);
    for (const auto& mime : offer.mimeTypes()) EXPECT_NE(offer.bytesFor(mime), nullptr) << mime;
  }
}

}  // namespace
}  // namespace clipboard_keeper
