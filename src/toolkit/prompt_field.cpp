// SPDX-License-Identifier: MIT
#include "toolkit/prompt_field.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "text/cp932.h"
#include "text/unicode.h"

namespace forms {
namespace {

constexpr std::size_t kNamed = 3;  // refused characters named in one hint

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }
bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool isVariationSelector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
         (c >= 0x180B && c <= 0x180D) || c == 0x180F;
}

// Characters a hint could not show as themselves: controls, format marks,
// marks that draw on the character before them, spaces that look like
// nothing, and what is no character at all.
bool isInvisible(char32_t c) {
  return isControlCharacter(c) || c == 0xA0 || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB) || isVariationSelector(c) || isSurrogate(c) || c > 0x10FFFF ||
         text::isCombiningMark(c);
}

// The characters of UTF-16 text; a lone surrogate stands for itself.
std::u32string codePoints(std::u16string_view s, std::vector<std::size_t>* starts = nullptr) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (starts) starts->push_back(i);
    const char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      out += 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
             (static_cast<char32_t>(s[i + 1]) - 0xDC00);
      ++i;
    } else {
      out += u;
    }
  }
  if (starts) starts->push_back(s.size());
  return out;
}

std::u16string utf16(std::u32string_view s) {
  std::u16string out;
  for (char32_t c : s) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// The code-page bytes of one character; 0 when the code page lacks it.
std::size_t encodedSize(char32_t c) {
  if (isSurrogate(c) || c > 0x10FFFF) return 0;
  const text::Encoding e = text::toCp932(text::utf8Of(c));
  return e.ok() ? e.text.size() : 0;
}

std::size_t encodedSize(std::u32string_view s) {
  std::size_t n = 0;
  for (char32_t c : s) n += encodedSize(c);
  return n;
}

// `s` with each character and the marks after it made one character, where
// the platform's tables compose them into one (form C): decomposed text as
// some systems hand it over. Anything else stays as it came: form C of the
// whole would also put the unified ideographs in place of the compatibility
// ones, which the code page holds apart, and reorder marks.
std::u32string composedMarks(std::u32string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t end = i + 1;
    while (end < s.size() && text::isCombiningMark(s[end])) ++end;
    const std::u32string_view cluster = s.substr(i, end - i);
    const std::u32string one = cluster.size() > 1 ? text::composed(cluster) : std::u32string();
    out += one.size() == 1 ? std::u32string_view(one) : cluster;
    i = end;
  }
  return out;
}

std::string quoted(char32_t c) { return "「" + shownCharacter(c) + "」"; }

// The characters left out, named once each; a few, then "など". One alone
// gets the look-alike to type instead, where the code page has one.
std::string refusedHint(const std::vector<char32_t>& refused) {
  std::string names;
  for (std::size_t i = 0; i < std::min(refused.size(), kNamed); ++i) names += quoted(refused[i]);
  if (refused.size() > kNamed) names += "など";
  std::string hint = names + "は使えません";
  if (refused.size() == 1) {
    if (const std::optional<char32_t> other = text::lookAlikeFor(refused.front())) {
      hint += "（「" + text::utf8Of(*other) + "」を使ってください）";
    }
  }
  return hint;
}

std::string controlHint(char32_t c) {
  return "制御文字（" + shownCharacter(c) + "）を含むため入力しませんでした";
}

std::string addressHint(char32_t c) {
  const std::string what = c == U' ' || c == 0x3000 ? std::string("空白") : quoted(c);
  return "アドレスに使えない" + what + "を含むため入力しませんでした";
}

std::string fullHint(std::size_t limit) {
  return "これ以上入力できません（" + std::to_string(limit) + "バイトまで）";
}

const char* const kMoreLinesHint = "2行目から後は入力しませんでした";

std::string joined(const std::vector<std::string>& hints) {
  std::string out;
  for (const std::string& h : hints) out += (out.empty() ? "" : "　") + h;
  return out;
}

}  // namespace

std::string shownCharacter(char32_t c) {
  if (!isInvisible(c)) return text::utf8Of(c);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

FieldFit fitField(std::u16string_view before16, std::u16string_view after16, std::size_t cursor16,
                  FieldKind kind, std::size_t limit) {
  FieldFit fit{std::u16string(after16), std::min(cursor16, after16.size()), {}};
  if (after16 == before16) return fit;
  std::vector<std::size_t> starts;
  const std::u32string before = codePoints(before16), after = codePoints(after16, &starts);
  const std::size_t n = after.size(), m = before.size();
  // The cursor in characters; inside a surrogate pair it counts the pair.
  const std::size_t at = static_cast<std::size_t>(
      std::lower_bound(starts.begin(), starts.end(), fit.cursor) - starts.begin());

  // What the change left alone: a head and a tail common to both texts. The
  // tail is what follows the cursor when that is unchanged, since the cursor
  // stands at the end of an insertion; otherwise the longest common one.
  std::size_t tail = n - std::min(at, n);
  if (tail > m ||
      std::u32string_view(after).substr(n - tail) != std::u32string_view(before).substr(m - tail)) {
    tail = 0;
    while (tail < std::min(n, m) && after[n - 1 - tail] == before[m - 1 - tail]) ++tail;
  }
  std::size_t head = 0;
  while (head < std::min(n, m) - tail && after[head] == before[head]) ++head;

  // The insertion composed; a mark at its start may join the character
  // before it (か typed, then U+3099), which then counts as inserted. It
  // joins only into a character the code page holds: an "e" already in the
  // field is not lost to a refused "é".
  std::u32string inserted = composedMarks(std::u32string_view(after).substr(head, n - tail - head));
  if (head > 0 && !inserted.empty() && text::isCombiningMark(inserted.front())) {
    std::u32string joinedHead = composedMarks(after.substr(head - 1, 1) + inserted);
    if (joinedHead.front() != after[head - 1] && encodedSize(joinedHead.front()) > 0) {
      --head;
      inserted = std::move(joinedHead);
    }
  }
  const bool recomposed = inserted != std::u32string_view(after).substr(head, n - tail - head);

  // A one-line field takes the first line of what is pasted into it.
  std::size_t lineEnd = 0;
  while (lineEnd < inserted.size() && !isLineBreak(inserted[lineEnd])) ++lineEnd;
  const bool cutLines = lineEnd < inserted.size();
  const bool moreLines = std::any_of(inserted.begin() + static_cast<std::ptrdiff_t>(lineEnd),
                                     inserted.end(), [](char32_t c) { return !isLineBreak(c); });
  const std::u32string_view line = std::u32string_view(inserted).substr(0, lineEnd);

  // A control character refuses the whole insertion: what is around it is
  // then likely not text (a terminal's colour codes, binary data), and taking
  // the rest alone would change it unseen. So does, in an address, what would
  // end the attribute: the address would not be the one meant without it.
  for (char32_t c : line) {
    const bool control = isControlCharacter(c);
    if (control || (kind == FieldKind::Address && isAddressBreaker(c))) {
      fit.text = std::u16string(before16);
      fit.cursor = utf16(std::u32string_view(before).substr(0, m - tail)).size();
      fit.hint = control ? controlHint(c) : addressHint(c);
      return fit;
    }
  }

  std::size_t bytes = encodedSize(std::u32string_view(after).substr(0, head)) +
                      encodedSize(std::u32string_view(after).substr(n - tail));
  std::u32string kept;
  std::vector<char32_t> refused;
  bool full = false;
  for (char32_t c : line) {
    const std::size_t size = encodedSize(c);
    if (size == 0) {
      if (std::find(refused.begin(), refused.end(), c) == refused.end()) refused.push_back(c);
    } else if (bytes + size > limit) {
      full = true;
      break;
    } else {
      bytes += size;
      kept += c;
    }
  }
  if (!cutLines && !full && refused.empty() && !recomposed) return fit;
  std::vector<std::string> hints;
  if (!refused.empty()) hints.push_back(refusedHint(refused));
  if (full) hints.push_back(fullHint(limit));
  if (moreLines && !full) hints.emplace_back(kMoreLinesHint);
  fit.hint = joined(hints);
  const std::u32string headText = after.substr(0, head);
  fit.text = utf16(headText + kept + after.substr(n - tail));
  fit.cursor = utf16(headText + kept).size();
  return fit;
}

}  // namespace forms
