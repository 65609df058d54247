// SPDX-License-Identifier: MIT
#include "tagbuilder/option_groups.h"

#include <array>
#include <cstddef>

namespace tagbuilder {

namespace {

using text::Ascii;

// One group: the name of its first button as passed to SelectedOption, how
// many trailing characters of a button name hold its number, and that first
// button's number.
struct Group {
  Ascii firstButton;
  // One digit is enough for RADIO1 to RADIO9; the groups from RADIO10 up need two, since the last
  // digit alone would give 0 for RADIO10.
  std::size_t digits;
  // Subtracted from the number read, so that the group's first button lands on row 0.
  long base;
};

// The value of the selected button of `group`: the row of `values` at its
// index, or the last row ("other") for any index outside the others.
template <std::size_t N>
Text selectedValue(forms::Toolkit& ui, forms::FormRef form, const Group& group,
                   const std::array<Ascii, N>& values) {
  const Text name = ui.SelectedOption(form, Text(group.firstButton));
  // With RADIO18 selected in the speed group, the last two characters give 18, and 18 - 17 is
  // index 1, the standard speed. The result stays signed so that a number below the base shows as
  // negative.
  const long index = text::decimalValue(text::lastBytes(name, group.digits)) - group.base;
  // N is cast to long before the comparison; against an unsigned N, a negative index would turn
  // into a huge one. The last row is left out because the fallback below yields it anyway.
  const bool listed = index >= 0 && index < static_cast<long>(N) - 1;
  return Text(values[listed ? static_cast<std::size_t>(index) : N - 1]);
}

constexpr Group kSizeGroup{"radio1", 1, 1};
// Rows follow the button numbers, here and in the tables below, so reordering a table changes what
// its buttons mean. RADIO4 gives index 3, size "2".
constexpr std::array<Ascii, 9> kSizes = {"-1", "0", "1", "2", "3", "4", "5", "6", "7"};

constexpr Group kScrollGroup{"radio10", 2, 10};
// An empty row still means scrolling, with no extra attribute; only "no" turns it off.
constexpr std::array<Ascii, 7> kScrolling = {
    "no",                                                         // しない
    "",                                                           // ←右から
    " DIRECTION=\"right\"",                                       // →左から
    " BEHAVIOR=\"alternate\"",                                    // ⇔交互
    " DIRECTION=\"down\" HEIGHT=\"120\"",                         // ↓上から
    " DIRECTION=\"up\" HEIGHT=\"120\"",                           // ↑下から
    " BEHAVIOR=\"alternate\" DIRECTION=\"down\" HEIGHT=\"100\"",  // ↓↑交互
};

constexpr Group kSpeedGroup{"radio17", 2, 17};
constexpr std::array<Ascii, 3> kSpeeds = {
    " SCROLLDELAY=\"200\" SCROLLAMOUNT=\"3\"",  // 遅い
    "",                                         // 標準
    " SCROLLDELAY=\"10\" SCROLLAMOUNT=\"10\"",  // 早い
};

constexpr Group kPlacementGroup{"radio20", 2, 20};
constexpr std::array<Ascii, 2> kPlacements = {"", "on"};  // 左寄せ, 中央寄せ

constexpr Group kShrinkGroup{"radio22", 2, 22};
// "on" comes first here and in the line break table, but second in the placement table, because
// the rows follow the buttons.
constexpr std::array<Ascii, 2> kShrinking = {"on", ""};  // する, しない

constexpr Group kBreakGroup{"radio24", 2, 24};
constexpr std::array<Ascii, 2> kBreaks = {"on", ""};  // する, しない

}  // namespace

void RADIO_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form) {
  tag.FONT_SIZE = selectedValue(ui, form, kSizeGroup, kSizes);
}

void RADIOS_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form) {
  const forms::ControlRef speedFrame = ui.FindControl(form, Text("GROUP4"));
  const forms::ControlRef placementFrame = ui.FindControl(form, Text("GROUP5"));
  const forms::ControlRef slow = ui.FindControl(form, Text("RADIO17"));
  const forms::ControlRef standard = ui.FindControl(form, Text("RADIO18"));
  const forms::ControlRef fast = ui.FindControl(form, Text("RADIO19"));
  const forms::ControlRef left = ui.FindControl(form, Text("RADIO20"));
  const forms::ControlRef centre = ui.FindControl(form, Text("RADIO21"));

  tag.MARQUEE_ATTR = selectedValue(ui, form, kScrollGroup, kScrolling);

  // The test is against "no" rather than for an empty text, since RADIO11 stores an empty text and
  // does scroll.
  if (tag.MARQUEE_ATTR == "no") {
    // Without this, a speed chosen while scrolling was on would stay in the settings after it is
    // turned off.
    tag.SPEED_ATTR = Text();
    for (forms::ControlRef c : {speedFrame, slow, standard, fast}) ui.SetEnabled(c, 0);
    for (forms::ControlRef c : {placementFrame, left, centre}) ui.SetEnabled(c, -1);
  } else {
    for (forms::ControlRef c : {speedFrame, slow, standard, fast}) ui.SetEnabled(c, -1);
    // Likewise, a centring chosen earlier would otherwise remain set while its buttons are greyed
    // out.
    tag.CENTER_FLAG = Text();
    for (forms::ControlRef c : {placementFrame, left, centre}) ui.SetEnabled(c, 0);
  }
}

void RADIOP_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form) {
  tag.SPEED_ATTR = selectedValue(ui, form, kSpeedGroup, kSpeeds);
}

void RADIOC_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form) {
  tag.CENTER_FLAG = selectedValue(ui, form, kPlacementGroup, kPlacements);
}

void RADIOG_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form) {
  tag.SHRINK_FLAG = selectedValue(ui, form, kShrinkGroup, kShrinking);
}

void RADIOB_ON(forms::Toolkit& ui, TagSettings& tag, forms::FormRef form) {
  tag.BREAK_FLAG = selectedValue(ui, form, kBreakGroup, kBreaks);
}

}  // namespace tagbuilder
