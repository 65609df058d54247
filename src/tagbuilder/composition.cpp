// SPDX-License-Identifier: MIT
#include "tagbuilder/composition.h"

#include "text/cp932.h"

namespace tagbuilder {

namespace {

// Bytes of markup around the entered texts, at most: centring, scrolling,
// four style tags, the link or thumbnail tags and the line break.
constexpr std::size_t kMarkupBytes = 160;

// Style tags by check box (CHECK1..CHECK4). Each one applied wraps all that is
// inside it, so the last box's tag is the outermost.
constexpr text::Ascii kStyleOpen[4] = {"<B>", "<I>", "<U>", "<S>"};
constexpr text::Ascii kStyleClose[4] = {"</B>", "</I>", "</U>", "</S>"};

void appendFont(Text& out, const TagSettings& tag, const Text& content) {
  out += "<FONT SIZE=\"";
  out += tag.FONT_SIZE;
  out += "\" COLOR=\"";
  out += tag.FONT_COLOR;
  out += "\">";
  out += content;
  out += "</FONT>";
}

}  // namespace

Text composeFragment(const TagSettings& tag, const std::array<int, 4>& checks) {
  const bool image = tag.TAG_MODE == kImageMode;
  const bool scrolling = !(tag.MARQUEE_ATTR == "no");
  const bool centred = tag.CENTER_FLAG == "on";
  const bool lineBreak = tag.BREAK_FLAG == "on";
  bool styled[4] = {};
  if (!image) {
    for (std::size_t i = 0; i < 4; ++i) styled[i] = checks[i] == 1;
  }

  Text out;
  out.reserve(kMarkupBytes + 2 * tag.TAG_TEXT.size() + tag.LINK_TEXT.size() + tag.FONT_SIZE.size() +
              tag.FONT_COLOR.size() + tag.MARQUEE_ATTR.size() + tag.SPEED_ATTR.size());

  // Written from the outside in, so every part is appended once.
  if (centred) out += "<CENTER>";
  if (scrolling) {
    out += "<MARQUEE";
    out += tag.MARQUEE_ATTR;
    out += tag.SPEED_ATTR;
    out += ">";
  }
  for (std::size_t i = 4; i-- > 0;) {
    if (styled[i]) out += kStyleOpen[i];
  }

  if (image) {
    if (tag.SHRINK_FLAG == "on") {
      out += "<A HREF=\"";
      out += tag.TAG_TEXT;
      out += "\"><IMG SRC=\"";
      out += tag.TAG_TEXT;
      out += "\" WIDTH=\"200\" HEIGHT=\"150\" BORDER=\"0\"></A>";
    } else {
      out += "<IMG SRC=\"";
      out += tag.TAG_TEXT;
      out += "\">";
    }
  } else if (tag.TAG_MODE == kLinkMode) {
    out += "<A HREF=\"";
    out += tag.TAG_TEXT;
    out += "\" TARGET=\"_blank\">";
    appendFont(out, tag, tag.LINK_TEXT);
    out += "</A>";
  } else {
    appendFont(out, tag, tag.TAG_TEXT);
  }

  for (std::size_t i = 0; i < 4; ++i) {
    if (styled[i]) out += kStyleClose[i];
  }
  if (scrolling) out += "</MARQUEE>";
  if (centred) out += "</CENTER>";
  if (lineBreak) out += "<BR>";
  return out;
}

void BUTTON6_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form) {
  static const Text kCaption = text::cp932(u8"タグ作成完了！");
  static const Text kMessage = text::cp932(u8"クリッブボードにコーピーされました");

  std::array<int, 4> checks{};
  if (tag.TAG_MODE != kImageMode) {
    checks[0] = ui.GetCheck(form, Text("CHECK1"));
    checks[1] = ui.GetCheck(form, Text("CHECK2"));
    checks[2] = ui.GetCheck(form, Text("CHECK3"));
    checks[3] = ui.GetCheck(form, Text("CHECK4"));
  }
  tag.TAG_TEXT = composeFragment(tag, checks);

  ui.ClipboardClear();
  ui.ClipboardSetText(tag.TAG_TEXT);
  if (ui.ShowMessage(form, kCaption, kMessage, forms::buttons::kOk, forms::icons::kInformation) ==
      forms::results::kOk) {
    ui.EndProgram(0);
  }
}

}  // namespace tagbuilder
