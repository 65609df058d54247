// SPDX-License-Identifier: MIT
#include "tagbuilder/mode_commands.h"

#include <array>
#include <cstddef>
#include <initializer_list>

#include "text/cp932.h"

namespace tagbuilder {

namespace {

using forms::ControlRef;
using forms::FormRef;
using forms::Toolkit;

// The prompts, captions and status texts, converted to the code page once.
struct Literals {
  Text textTitle = text::cp932(u8"変換前文字列入力");
  Text textPrompt = text::cp932(u8"文字列を入力して下さい");
  Text imageWarningCaption = text::cp932(u8"画像挿入時の注意！");
  Text imageWarning = text::cp932(u8"著作権など十分に注意してください");
  Text imageTitle = text::cp932(u8"表示する画像のＵＲＬ入力");
  Text imagePrompt = text::cp932(u8"ＵＲＬを http:// から入力して下さい");
  Text linkTitle = text::cp932(u8"ショートカット先のＵＲＬ入力");
  Text linkPrompt = text::cp932(u8"リンク先ページファイル名を http:// から入力");
  Text captionTitle = text::cp932(u8"リンク文字のＵＲＬ入力");
  Text captionPrompt = text::cp932(u8"リンク文字 を 入力して下さい");
  Text addressPlaceholder = text::cp932(u8"ここをアドレスに入替");
  Text choosingColour = text::cp932(u8"文字色を選択してください");
  Text textStatus = text::cp932(u8"文書作成作業");
  Text imageStatus = text::cp932(u8"画像挿入作業");
  Text linkStatus = text::cp932(u8"リンク作成作業");
};

const Literals& literals() {
  static const Literals l;
  return l;
}

constexpr text::Ascii kAddressPrefix = "http://";

// Grey out the three mode buttons and make OK usable.
void lockMode(Toolkit& ui, FormRef form) {
  const ControlRef text = ui.FindControl(form, Text("BUTTON1"));
  const ControlRef image = ui.FindControl(form, Text("BUTTON3"));
  const ControlRef link = ui.FindControl(form, Text("BUTTON4"));
  const ControlRef ok = ui.FindControl(form, Text("BUTTON6"));
  ui.SetEnabled(text, 0);
  ui.SetEnabled(image, 0);
  ui.SetEnabled(link, 0);
  ui.SetEnabled(ok, -1);
}

// Look up a frame and its buttons, then grey them out in the same order.
void disableSet(Toolkit& ui, FormRef form, std::initializer_list<text::Ascii> names) {
  std::array<ControlRef, 10> controls{};
  std::size_t n = 0;
  for (text::Ascii name : names) controls[n++] = ui.FindControl(form, Text(name));
  for (std::size_t i = 0; i < n; ++i) ui.SetEnabled(controls[i], 0);
}

void disableSizeSet(Toolkit& ui, FormRef form) {
  disableSet(ui, form,
             {"GROUP2", "RADIO1", "RADIO2", "RADIO3", "RADIO4", "RADIO5", "RADIO6", "RADIO7",
              "RADIO8", "RADIO9"});
}
void disableStyleSet(Toolkit& ui, FormRef form) {
  disableSet(ui, form, {"GROUP1", "CHECK1", "CHECK2", "CHECK3", "CHECK4"});
}
void disableSpeedSet(Toolkit& ui, FormRef form) {
  disableSet(ui, form, {"GROUP4", "RADIO17", "RADIO18", "RADIO19"});
}
void disableShrinkSet(Toolkit& ui, FormRef form) {
  disableSet(ui, form, {"GROUP6", "RADIO22", "RADIO23"});
}

// Ask for an address until one begins with "http://"; the prefix alone
// becomes the placeholder. Anything else is kept exactly as typed: its field
// is an address field, which lets in nothing that would end the attribute
// it goes into ('"', '<', '>', white space).
void promptAddress(Toolkit& ui, TagSettings& tag, FormRef form, const Text& title,
                   const Text& prompt) {
  const Text prefix(kAddressPrefix);
  do {
    ui.SetImeMode(form, forms::ime::kClosed);
    tag.TAG_TEXT = ui.InputText(form, title, prompt, prefix, forms::FieldKind::Address);
  } while (!(text::firstBytes(tag.TAG_TEXT, prefix.size()) == prefix));
  if (tag.TAG_TEXT == prefix) tag.TAG_TEXT = literals().addressPlaceholder;
}

void chooseColour(Toolkit& ui, TagSettings& tag, FormRef form) {
  ui.SetText(tag.STATUS_LABEL, literals().choosingColour);
  std::uint32_t colour = 0;
  std::uint32_t picked = 0;
  if (ui.PickColor(form, picked) != 0) colour = picked;
  tag.FONT_COLOR = colourText(colour);
}

}  // namespace

Text colourText(std::uint32_t colour) {
  // Six digits blue, green, red; the colour text wants them red, green, blue.
  const Text digits = text::lastBytes(Text("000000") + text::hexText(colour), 6);
  Text out("#");
  out.reserve(7);
  out += text::bytesAt(digits, 5, 2);
  out += text::bytesAt(digits, 3, 2);
  out += text::bytesAt(digits, 1, 2);
  return out;
}

void BUTTON1_ON(Toolkit& ui, TagSettings& tag, FormRef form) {
  const Literals& l = literals();
  tag.MARQUEE_ATTR = Text("no");
  tag.FONT_SIZE = Text("3");
  lockMode(ui, form);
  do {
    ui.SetImeMode(form, forms::ime::kOpen);
    tag.TAG_TEXT = ui.InputText(form, l.textTitle, l.textPrompt, Text());
  } while (tag.TAG_TEXT.empty() || tag.TAG_TEXT == forms::cancelMarker());
  ui.SetImeMode(form, forms::ime::kClosed);
  chooseColour(ui, tag, form);
  disableShrinkSet(ui, form);
  disableSpeedSet(ui, form);
  ui.SetText(tag.STATUS_LABEL, l.textStatus);
}

void BUTTON3_ON(Toolkit& ui, TagSettings& tag, FormRef form) {
  const Literals& l = literals();
  tag.MARQUEE_ATTR = Text("no");
  tag.SHRINK_FLAG = Text("on");
  tag.TAG_MODE = kImageMode;
  ui.ShowMessage(form, l.imageWarningCaption, l.imageWarning, forms::buttons::kOk,
                 forms::icons::kWarning);
  lockMode(ui, form);
  promptAddress(ui, tag, form, l.imageTitle, l.imagePrompt);
  disableSizeSet(ui, form);
  disableStyleSet(ui, form);
  disableSpeedSet(ui, form);
  ui.SetText(tag.STATUS_LABEL, l.imageStatus);
}

void BUTTON4_ON(Toolkit& ui, TagSettings& tag, FormRef form) {
  const Literals& l = literals();
  tag.MARQUEE_ATTR = Text("no");
  tag.FONT_SIZE = Text("3");
  tag.TAG_MODE = kLinkMode;
  lockMode(ui, form);
  promptAddress(ui, tag, form, l.linkTitle, l.linkPrompt);
  // The cancel marker is not empty, so a cancelled caption ends this loop; it
  // is replaced by the address at the end.
  do {
    ui.SetImeMode(form, forms::ime::kOpen);
    tag.LINK_TEXT = ui.InputText(form, l.captionTitle, l.captionPrompt, Text());
    ui.SetImeMode(form, forms::ime::kClosed);
  } while (tag.LINK_TEXT.empty());
  chooseColour(ui, tag, form);
  disableShrinkSet(ui, form);
  disableSpeedSet(ui, form);
  ui.SetText(tag.STATUS_LABEL, l.linkStatus);
  if (tag.LINK_TEXT == forms::cancelMarker()) tag.LINK_TEXT = tag.TAG_TEXT;
}

}  // namespace tagbuilder
