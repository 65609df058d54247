// SPDX-License-Identifier: MIT
#include "toolkit/prompt_field.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "text/cp932.h"

namespace forms {
namespace {

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

// Characters a hint could not show as themselves: controls and format marks.
bool isInvisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
}

std::string shown(char32_t c) {
  if (!isInvisible(c)) return text::utf8Of(c);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

// The code-page bytes of one character; 0 when the code page lacks it.
std::size_t encodedSize(char32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return 0;
  const text::Encoding e = text::toCp932(text::utf8Of(c));
  return e.ok() ? e.text.size() : 0;
}

std::size_t encodedSize(std::u32string_view s) {
  std::size_t n = 0;
  for (char32_t c : s) n += encodedSize(c);
  return n;
}

}  // namespace

std::string refusedCharacterHint(char32_t c) {
  std::string hint = "「" + shown(c) + "」は使えません";
  if (const std::optional<char32_t> other = text::lookAlikeFor(c)) {
    hint += "（「" + text::utf8Of(*other) + "」を使ってください）";
  }
  return hint;
}

std::string fullFieldHint(std::size_t limit) {
  return "これ以上入力できません（" + std::to_string(limit) + "バイトまで）";
}

FieldFit fitField(std::u32string_view before, std::u32string_view after, std::size_t cursor,
                  std::size_t limit) {
  FieldFit fit{std::u32string(after), cursor, {}};
  if (after == before) return fit;
  const std::size_t n = after.size(), m = before.size();
  const std::size_t at = std::min(cursor, n);

  // What the change left alone: a head and a tail common to both texts. The
  // tail is what follows the cursor when that is unchanged, since the cursor
  // stands at the end of an insertion; otherwise the longest common one.
  std::size_t tail = n - at;
  if (tail > m || after.substr(n - tail) != before.substr(m - tail)) {
    tail = 0;
    while (tail < std::min(n, m) && after[n - 1 - tail] == before[m - 1 - tail]) ++tail;
  }
  std::size_t head = 0;
  while (head < std::min(n, m) - tail && after[head] == before[head]) ++head;

  const std::u32string_view inserted = after.substr(head, n - tail - head);
  std::size_t bytes = encodedSize(after.substr(0, head)) + encodedSize(after.substr(n - tail));
  std::u32string kept;
  bool cut = false;
  for (char32_t c : inserted) {
    // A one-line field takes the first line of what is pasted into it.
    if (isLineBreak(c)) {
      cut = true;
      break;
    }
    const std::size_t size = encodedSize(c);
    if (size == 0) {
      if (fit.hint.empty()) fit.hint = refusedCharacterHint(c);
    } else if (bytes + size > limit) {
      if (fit.hint.empty()) fit.hint = fullFieldHint(limit);
      cut = true;
      break;
    } else {
      bytes += size;
      kept += c;
    }
  }
  if (!cut && fit.hint.empty()) return fit;
  fit.text = std::u32string(after.substr(0, head)) + kept + std::u32string(after.substr(n - tail));
  fit.cursor = head + kept.size();
  return fit;
}

}  // namespace forms
