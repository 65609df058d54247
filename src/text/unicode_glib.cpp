// SPDX-License-Identifier: MIT
// unicode.h on GLib's tables.
#include <glib.h>

#include <memory>

#include "text/cp932.h"
#include "text/unicode_detail.h"

namespace text {

// Composes through a UTF-8 round trip: the run is encoded, normalized by GLib and decoded up to
// the terminating zero, which is why a run must not contain U+0000. The mark test asks GLib for
// the character's category.
std::u32string detail::composedRun(std::u32string_view run) {
  if (run.empty()) return {};
  std::string utf8;
  for (char32_t c : run) utf8 += utf8Of(c);
  const std::unique_ptr<gchar, decltype(&g_free)> nfc(
      g_utf8_normalize(utf8.data(), static_cast<gssize>(utf8.size()), G_NORMALIZE_NFC), g_free);
  if (!nfc) return std::u32string(run);  // cannot happen for valid UTF-8
  std::u32string out;
  for (const gchar* p = nfc.get(); *p; p = g_utf8_next_char(p)) {
    out += static_cast<char32_t>(g_utf8_get_char(p));
  }
  return out;
}

bool isCombiningMark(char32_t c) {
  // Surrogates and values past U+10FFFF are answered here, without asking GLib.
  if (!detail::isCharacter(c)) return false;
  const GUnicodeType t = g_unichar_type(static_cast<gunichar>(c));
  return t == G_UNICODE_NON_SPACING_MARK || t == G_UNICODE_ENCLOSING_MARK;
}

}  // namespace text
