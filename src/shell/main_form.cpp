// SPDX-License-Identifier: MIT
#include "shell/main_form.h"

#include <array>

namespace shell {
namespace {

using namespace forms;
using K = ControlKind;

// Describes the main form as constant data: the window, its 44 controls and the sentences spoken
// about them. Small constexpr helpers fill in what controls of one kind share, kControls lists the
// results, and kMainForm joins them with kWindow for mainFormDescription() to hand out. Other code
// reaches the controls by the names given here, and the event names are the keys of the table in
// event_procedures.cpp, so a rename has to be made on both sides.
constexpr std::string_view kGothic = "ＭＳ Ｐゴシック";
// The letters are full-width but the space is a plain one; this spelling is the font's family
// name.
constexpr std::string_view kMincho = "ＭＳ Ｐ明朝";

// constexpr, like all the helpers here, because kControls is built at compile time.
constexpr FontDescription gothic(int points, unsigned style = kRegular) {
  return {kGothic, points, style};
}
constexpr FontDescription mincho(int points, unsigned style = kRegular) {
  return {kMincho, points, style};
}

// Option buttons and check boxes: black on cyan.
constexpr ControlDescription option(std::string_view name, std::string_view caption, int x, int y,
                                    int w, bool selected, std::string_view event,
                                    bool groupStart = false) {
  // A set of buttons shares one event name, such as RADIO_ON for RADIO1 to RADIO9, so the name
  // alone does not tell which was chosen. In each set the first button passes groupStart and
  // exactly one is initially on: for the sizes these are RADIO1 and RADIO5.
  return {.kind = K::OptionButton,
          .name = name,
          .caption = caption,
          .x = x,
          .y = y,
          .width = w,
          .height = 21,
          .font = gothic(12),
          .textColor = colors::kBlack,
          .background = colors::kCyan,
          .initiallyOn = selected,
          .groupStart = groupStart,
          .tabStop = true,
          .events = {event}};
}

// All four boxes stand in one row, hence the fixed y. `style` draws each caption in the style its
// box stands for, so CHECK1 is bold and CHECK2 italic. BUTTON6_ON reads the boxes by name when it
// composes the fragment.
constexpr ControlDescription check(std::string_view name, std::string_view caption, int x, int w,
                                   unsigned style, std::string_view event,
                                   bool groupStart = false) {
  return {.kind = K::CheckBox,
          .name = name,
          .caption = caption,
          .x = x,
          .y = 147,
          .width = w,
          .height = 21,
          .font = mincho(12, style),
          .textColor = colors::kBlack,
          .background = colors::kCyan,
          .groupStart = groupStart,
          .tabStop = true,
          .events = {event}};
}

// What a screen reader is told of a greyed-out control, and the sentences
// the window adds: every such text of the form is here.
constexpr std::string_view kImageModeOnly = "画像挿入作業でだけ使えます";
// Given to the size and style frames: in image mode composeFragment() writes neither a FONT tag
// nor style tags.
constexpr std::string_view kNotInImageMode = "画像挿入作業では使えません";
// Given to the speed frame, since the speed is written only inside a MARQUEE tag.
constexpr std::string_view kWithoutScrolling = "スクロールしない時は使えません";
// Given to the frame with the choice between left and centre.
constexpr std::string_view kWhileScrolling = "スクロールする時は使えません";
// Shared by the three mode buttons.
constexpr std::string_view kModeChosen = "作業を選んだ後は使えません";
// Given to BUTTON6, which starts disabled.
constexpr std::string_view kNoModeYet = "作業を選ぶと使えます";
// The last four are fragments, not sentences: two openings that end in a colon, a separator for a
// list and a full stop.
constexpr SpokenTexts kSpoken = {
    .beforeFinish = "まず作業を選んで下さい（文書作成、画像挿入、ショートカット挿入）",
    .finish = "ＯＫボタンでタグを作り、クリップボードにコピーします",
    .becameUnavailable = "使えなくなりました：",
    .becameAvailable = "使えるようになりました：",
    .separator = "、",
    .sentenceEnd = "。",
};

// A frame takes no tab stop and names no event. Its options are placed in the form's coordinates,
// not the frame's: GROUP2 covers x 14 to 476 and y 91 to 133, and RADIO1 lies inside it at 28,
// 105. Moving a frame therefore means changing its options too. GROUP3 and GROUP7 leave the note
// empty.
constexpr ControlDescription frame(std::string_view name, std::string_view caption, int x, int y,
                                   int w, int h, FontDescription font, Rgb text, Rgb background,
                                   std::string_view unavailable = {}) {
  return {.kind = K::GroupFrame,
          .name = name,
          .caption = caption,
          .x = x,
          .y = y,
          .width = w,
          .height = h,
          .font = font,
          .textColor = text,
          .background = background,
          .unavailableNote = unavailable};
}

// The buttons share one row and one size and differ in x by 175: 21, 196, 371. The font size is a
// parameter because BUTTON4, with the longest caption, uses 11 and the others 12.
constexpr ControlDescription modeButton(std::string_view name, std::string_view caption, int x,
                                        int points, std::string_view event) {
  return {.kind = K::CommandButton,
          .name = name,
          .caption = caption,
          .x = x,
          .y = 42,
          .width = 98,
          .height = 35,
          .font = gothic(points),
          .tabStop = true,
          .decoration = kDefaultButton | kThinBorder,
          .events = {event},
          .unavailableNote = kModeChosen};
}

// The order is the creation order, and each frame follows the options it surrounds. Too many
// entries for the stated size fail to compile, but too few leave default ones at the end, so
// change the number along with the list. Some events named here, such as CHECK1_ON and
// TEXT3_CLICK, have no procedure in eventProcedures(). An initial selection sets only the button;
// composeFragment() takes these choices from the settings record.
constexpr std::array<ControlDescription, 44> kControls = {{
    modeButton("BUTTON1", "文書作成", 21, 12, "BUTTON1_ON"),
    modeButton("BUTTON3", "画像挿入", 196, 12, "BUTTON3_ON"),
    modeButton("BUTTON4", "ショートカット挿入", 371, 11, "BUTTON4_ON"),
    {.kind = K::StaticText,
     .name = "TEXT1",
     .caption = "制作：Zorvane工房",
     .x = 322,
     .y = 413,
     .width = 161,
     .height = 14,
     .font = gothic(11),
     .textColor = colors::kRed,
     .background = colors::kCyan,
     .events = {"TEXT1_CLICK", "TEXT1_DBLCLICK", "TEXT1_DROPFILES"}},
    {.kind = K::StaticText,
     .name = "TEXT2",
     .caption = "Zorvane編集ＴＯＯＬ　Ver 1",
     .x = 21,
     .y = 14,
     .width = 350,
     .height = 21,
     .font = mincho(16, kBold),
     .textColor = colors::kTeal,
     .background = colors::kWhite,
     .alignment = Alignment::Centered,
     .events = {"TEXT2_CLICK", "TEXT2_DBLCLICK", "TEXT2_DROPFILES"},
     .windowNote = WindowNote::Status},
    option("RADIO1", "-4", 28, 105, 35, false, "RADIO_ON", true),
    option("RADIO2", "-3", 77, 105, 35, false, "RADIO_ON"),
    option("RADIO3", "-2", 126, 105, 35, false, "RADIO_ON"),
    option("RADIO4", "-1", 175, 105, 35, false, "RADIO_ON"),
    option("RADIO5", "標準", 224, 105, 49, true, "RADIO_ON"),
    option("RADIO6", "+1", 287, 105, 35, false, "RADIO_ON"),
    option("RADIO7", "+2", 336, 105, 35, false, "RADIO_ON"),
    option("RADIO8", "+3", 385, 105, 35, false, "RADIO_ON"),
    option("RADIO9", "+4", 434, 105, 35, false, "RADIO_ON"),
    frame("GROUP2", "文字サイズ", 14, 91, 462, 42, mincho(12), colors::kBlack, colors::kLime,
          kNotInImageMode),
    check("CHECK1", "太字", 35, 56, kBold, "CHECK1_ON", true),
    check("CHECK2", "斜体", 154, 56, kItalic, "CHECK2_ON"),
    check("CHECK3", "下線", 273, 49, kUnderlined, "CHECK3_ON"),
    check("CHECK4", "取り消し線", 385, 84, kStruckThrough, "CHECK4_ON"),
    frame("GROUP1", "フォントスタイル", 14, 133, 462, 42, mincho(12), colors::kBlack, colors::kLime,
          kNotInImageMode),
    option("RADIO10", "しない", 35, 210, 56, true, "RADIOS_ON", true),
    option("RADIO11", "←右から", 154, 203, 77, false, "RADIOS_ON"),
    option("RADIO12", "→左から", 273, 203, 77, false, "RADIOS_ON"),
    option("RADIO13", "⇔交互", 385, 203, 77, false, "RADIOS_ON"),
    option("RADIO14", "↓上から", 154, 224, 77, false, "RADIOS_ON"),
    option("RADIO15", "↑下から", 273, 224, 77, false, "RADIOS_ON"),
    option("RADIO16", "↓↑交互", 385, 224, 77, false, "RADIOS_ON"),
    frame("GROUP3", "スクロール機能追加", 14, 189, 462, 63, gothic(12), colors::kLime,
          colors::kBlack),
    option("RADIO17", "遅い", 35, 273, 49, false, "RADIOP_ON", true),
    option("RADIO18", "標準", 224, 273, 49, true, "RADIOP_ON"),
    option("RADIO19", "早い", 385, 273, 49, false, "RADIOP_ON"),
    frame("GROUP4", "スクロールの速度", 14, 259, 462, 42, gothic(12), colors::kLime, colors::kBlack,
          kWithoutScrolling),
    option("RADIO20", "左寄せ", 21, 322, 63, true, "RADIOC_ON", true),
    option("RADIO21", "中央寄せ", 91, 322, 77, false, "RADIOC_ON"),
    frame("GROUP5", "配置位置", 14, 308, 161, 42, gothic(12), colors::kYellow, colors::kNavy,
          kWhileScrolling),
    option("RADIO22", "する", 210, 322, 49, true, "RADIOG_ON", true),
    option("RADIO23", "しない", 266, 322, 56, false, "RADIOG_ON"),
    frame("GROUP6", "画像縮小", 203, 308, 126, 42, gothic(12), colors::kYellow, colors::kNavy,
          kImageModeOnly),
    option("RADIO24", "する", 364, 322, 49, false, "RADIOB_ON", true),
    option("RADIO25", "しない", 413, 322, 56, true, "RADIOB_ON"),
    frame("GROUP7", "改行", 357, 308, 119, 42, gothic(12), colors::kBlack, colors::kLime),
    {.kind = K::CommandButton,
     .name = "BUTTON6",
     .caption = "ＯＫ",
     .x = 357,
     .y = 364,
     .width = 98,
     .height = 35,
     .font = gothic(25, kBold),
     .initiallyEnabled = false,
     .groupStart = true,
     .tabStop = true,
     .events = {"BUTTON6_ON"},
     .windowNote = WindowNote::Finish,
     .unavailableNote = kNoModeYet},
    {.kind = K::StaticText,
     .name = "TEXT3",
     .caption = "チェック項目を確認後ＯＫボタンを押して下さい",
     .x = 35,
     .y = 378,
     .width = 280,
     .height = 14,
     .font = mincho(12),
     .textColor = colors::kRed,
     .background = colors::kYellow,
     .alignment = Alignment::Centered,
     .events = {"TEXT3_CLICK", "TEXT3_DBLCLICK", "TEXT3_DROPFILES"},
     .windowNote = WindowNote::Instruction},
    {.kind = K::StaticText,
     .name = "TEXT4",
     .caption = "ＨＥＬＰ",
     .x = 385,
     .y = 14,
     .width = 70,
     .height = 21,
     .font = mincho(16, kBold),
     .textColor = colors::kWhite,
     .background = colors::kMagenta,
     .alignment = Alignment::Centered,
     .decoration = kThinBorder,
     .events = {"TEXT4_CLICK", "TEXT4_DBLCLICK", "TEXT4_DROPFILES"}},
}};

// The controls reach to x 483 (TEXT1, 322 + 161) and y 427 (413 + 14), so this size leaves 12 and
// 39 beyond them. None of the window's own events has a procedure in eventProcedures(). Each
// control names its own font apart from the one given here.
constexpr WindowDescription kWindow = {
    .name = "MAINFORM",
    .caption = "Zorvane編集ツール　Ver1.04",
    .x = 255,
    .y = 234,
    .width = 495,
    .height = 466,
    .background = colors::kCyan,
    .fontFace = "FixedSys",
    .fontPixelHeight = 18,
    .iconImage = 2,
    .events = {"MAINFORM_START", "MAINFORM_END", "MAINFORM_SETFOCUS", "MAINFORM_KILLFOCUS",
               "MAINFORM_RESIZE", "MAINFORM_CLICK", "MAINFORM_DBLCLICK", "MAINFORM_MOUSEDOWN",
               "MAINFORM_MOUSEUP", "MAINFORM_MOUSEMOVE", "MAINFORM_QUERYCLOSE",
               "MAINFORM_DROPFILES", "MAINFORM_NOTIFYICON", "MAINFORM_MOUSEWHEEL"},
    .spoken = kSpoken,
};

constexpr FormDescription kMainForm = {kWindow, kControls};

}  // namespace

// The description has static storage, so the reference stays valid for the whole run.
const FormDescription& mainFormDescription() { return kMainForm; }

}  // namespace shell
