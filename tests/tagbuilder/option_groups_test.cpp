// SPDX-License-Identifier: MIT
#include "tagbuilder/option_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_toolkit.h"
#include "tagbuilder/procedure_form.h"

namespace {

using support::ScriptedToolkit;
using tagbuilder::TagSettings;
using text::Text;

// Checks the value each option button stores and how the scrolling group controls the speed and
// placement groups. A table ties each procedure to the setting it writes, so one parameterised
// test covers all six groups, including the case where no button is selected. The second half runs
// the scrolling procedure and compares its complete call list, since it also enables, disables and
// clears what belongs to its neighbours. A button must be selected before its procedure runs,
// because the procedure reads the selection from the toolkit.
std::string shown(const Text& t) { return ScriptedToolkit::visible(t); }

// The setting that a group's buttons write.
using SettingField = Text TagSettings::*;

// The pointer to member lets the test both fill and read the right setting without a branch for
// each group.
struct Group {
  tagbuilder::EventProcedure procedure;
  // Spelled as the procedure passes it, because the toolkit records that spelling. The form itself
  // declares these names in upper case.
  const char* firstButtonAsPassed;
  SettingField field;
};

const Group kSize{tagbuilder::RADIO_ON, "radio1", &TagSettings::FONT_SIZE};
// The value test recognises this group by its address, so the rows must point at this object and
// not at a copy.
const Group kScrolling{tagbuilder::RADIOS_ON, "radio10", &TagSettings::MARQUEE_ATTR};
const Group kSpeed{tagbuilder::RADIOP_ON, "radio17", &TagSettings::SPEED_ATTR};
const Group kPlacement{tagbuilder::RADIOC_ON, "radio20", &TagSettings::CENTER_FLAG};
const Group kShrink{tagbuilder::RADIOG_ON, "radio22", &TagSettings::SHRINK_FLAG};
const Group kBreak{tagbuilder::RADIOB_ON, "radio24", &TagSettings::BREAK_FLAG};

struct ValueCase {
  const char* button;  // clicked; nullptr: no button of the group selected
  const char* caption;
  const Group* group;
  const char* memberOfGroup;  // names the group when nothing is selected
  // With nothing selected this equals the value of the group's last button, such as "7" for the
  // size group.
  std::string stored;
};

// Rows without a selection have a null button, and streaming a null character pointer is
// undefined, so the group member is printed instead.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << (c.button ? c.button : c.memberOfGroup) << " " << c.caption;
}

class OptionValues : public testing::TestWithParam<ValueCase> {
 protected:
  ScriptedToolkit ui{procedure_form::kForm};
  TagSettings tag;
};

// A field holds junk before the click, so an empty value must really empty it.
TEST_P(OptionValues, StoreTheSelectedButtonsValue) {
  const ValueCase& c = GetParam();
  if (c.button) {
    ui.select(c.button);
  } else {
    ui.clearSelection(c.memberOfGroup);
  }
  tag.*(c.group->field) = Text("junk");
  c.group->procedure(ui, tag, ScriptedToolkit::kMainForm);
  EXPECT_EQ(shown(tag.*(c.group->field)), c.stored);
  // The group is asked for by its first button, in lower case.
  EXPECT_EQ(ui.calls().at(c.group == &kScrolling ? 7 : 0),
            std::string("SelectedOption ") + c.group->firstButtonAsPassed);
}

// A size is stored as its caption's offset plus 3, so "-4" gives "-1" and "+4" gives "7". For
// scrolling, "no" means off and an empty string means on without extra attributes. The rows
// without a selection repeat the value of the row above them.
const std::vector<ValueCase> kValueCases = {
    {"RADIO1", "-4", &kSize, nullptr, "-1"},
    {"RADIO2", "-3", &kSize, nullptr, "0"},
    {"RADIO3", "-2", &kSize, nullptr, "1"},
    {"RADIO4", "-1", &kSize, nullptr, "2"},
    {"RADIO5", "標準", &kSize, nullptr, "3"},
    {"RADIO6", "+1", &kSize, nullptr, "4"},
    {"RADIO7", "+2", &kSize, nullptr, "5"},
    {"RADIO8", "+3", &kSize, nullptr, "6"},
    {"RADIO9", "+4", &kSize, nullptr, "7"},
    {nullptr, "選択なし", &kSize, "RADIO5", "7"},
    {"RADIO10", "しない", &kScrolling, nullptr, "no"},
    {"RADIO11", "←右から", &kScrolling, nullptr, ""},
    {"RADIO12", "→左から", &kScrolling, nullptr, R"( DIRECTION="right")"},
    {"RADIO13", "⇔交互", &kScrolling, nullptr, R"( BEHAVIOR="alternate")"},
    {"RADIO14", "↓上から", &kScrolling, nullptr, R"( DIRECTION="down" HEIGHT="120")"},
    {"RADIO15", "↑下から", &kScrolling, nullptr, R"( DIRECTION="up" HEIGHT="120")"},
    {"RADIO16", "↓↑交互", &kScrolling, nullptr,
     R"( BEHAVIOR="alternate" DIRECTION="down" HEIGHT="100")"},
    {nullptr, "選択なし", &kScrolling, "RADIO10",
     R"( BEHAVIOR="alternate" DIRECTION="down" HEIGHT="100")"},
    {"RADIO17", "遅い", &kSpeed, nullptr, R"( SCROLLDELAY="200" SCROLLAMOUNT="3")"},
    {"RADIO18", "標準", &kSpeed, nullptr, ""},
    {"RADIO19", "早い", &kSpeed, nullptr, R"( SCROLLDELAY="10" SCROLLAMOUNT="10")"},
    {nullptr, "選択なし", &kSpeed, "RADIO18", R"( SCROLLDELAY="10" SCROLLAMOUNT="10")"},
    {"RADIO20", "左寄せ", &kPlacement, nullptr, ""},
    {"RADIO21", "中央寄せ", &kPlacement, nullptr, "on"},
    {nullptr, "選択なし", &kPlacement, "RADIO20", "on"},
    {"RADIO22", "する", &kShrink, nullptr, "on"},
    {"RADIO23", "しない", &kShrink, nullptr, ""},
    {nullptr, "選択なし", &kShrink, "RADIO22", ""},
    {"RADIO24", "する", &kBreak, nullptr, "on"},
    {"RADIO25", "しない", &kBreak, nullptr, ""},
    {nullptr, "選択なし", &kBreak, "RADIO25", ""},
};

INSTANTIATE_TEST_SUITE_P(EveryButton, OptionValues, testing::ValuesIn(kValueCases),
                         [](const auto& info) {
                           const ValueCase& c = info.param;
                           // The prefix keeps "none_in_RADIO5" apart from the row that clicks
                           // RADIO5, as GoogleTest needs unique names.
                           return c.button ? std::string(c.button)
                                           : std::string("none_in_") + c.memberOfGroup;
                         });

// --- RADIOS_ON: the speed and placement groups --------------------------------

class Scrolling : public testing::Test {
 protected:
  void click(const char* button) {
    ui.select(button);
    tagbuilder::RADIOS_ON(ui, tag, ScriptedToolkit::kMainForm);
  }
  // For the other groups' procedures, so a test can set speed or placement and then watch
  // scrolling discard it.
  void clickOption(const char* button, tagbuilder::EventProcedure procedure) {
    ui.select(button);
    procedure(ui, tag, ScriptedToolkit::kMainForm);
  }

  ScriptedToolkit ui{procedure_form::kForm};
  TagSettings tag;
};

// All the look-ups come before the selection is read or a control is changed, so a missing control
// stops the procedure while the form is untouched.
const std::vector<std::string> kLookUps = {
    "FindControl GROUP4",  "FindControl GROUP5",  "FindControl RADIO17", "FindControl RADIO18",
    "FindControl RADIO19", "FindControl RADIO20", "FindControl RADIO21",
};

// Takes the first list by value, so the shared look-up list is copied and not extended.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Scrolling, OffDisablesSpeedEnablesPlacementAndClearsSpeed) {
  // Both settings are filled beforehand to show that switching scrolling off empties the speed but
  // keeps the centring.
  tag.SPEED_ATTR = Text(" SCROLLDELAY=\"10\" SCROLLAMOUNT=\"10\"");
  tag.CENTER_FLAG = Text("on");
  click("RADIO10");
  EXPECT_EQ(ui.calls(), concat(kLookUps, {
                                             "SelectedOption radio10",
                                             "SetEnabled GROUP4 0",
                                             "SetEnabled RADIO17 0",
                                             "SetEnabled RADIO18 0",
                                             "SetEnabled RADIO19 0",
                                             "SetEnabled GROUP5 -1",
                                             "SetEnabled RADIO20 -1",
                                             "SetEnabled RADIO21 -1",
                                         }));
  EXPECT_EQ(shown(tag.MARQUEE_ATTR), "no");
  EXPECT_TRUE(tag.SPEED_ATTR.empty());
  EXPECT_EQ(shown(tag.CENTER_FLAG), "on");
}

TEST_F(Scrolling, OnEnablesSpeedDisablesPlacementAndClearsCentring) {
  for (const char* button : {"RADIO11", "RADIO16"}) {  // the empty attribute text counts as on
    SCOPED_TRACE(button);
    ui.clearCalls();
    // Filled again in each pass, because the click in the previous pass has emptied the centring
    // flag.
    tag.SPEED_ATTR = Text(" SCROLLDELAY=\"200\" SCROLLAMOUNT=\"3\"");
    tag.CENTER_FLAG = Text("on");
    click(button);
    EXPECT_EQ(ui.calls(), concat(kLookUps, {
                                               "SelectedOption radio10",
                                               "SetEnabled GROUP4 -1",
                                               "SetEnabled RADIO17 -1",
                                               "SetEnabled RADIO18 -1",
                                               "SetEnabled RADIO19 -1",
                                               "SetEnabled GROUP5 0",
                                               "SetEnabled RADIO20 0",
                                               "SetEnabled RADIO21 0",
                                           }));
    EXPECT_TRUE(tag.CENTER_FLAG.empty());
    EXPECT_EQ(shown(tag.SPEED_ATTR), R"( SCROLLDELAY="200" SCROLLAMOUNT="3")");
  }
}

TEST_F(Scrolling, ClickingTheSelectedButtonAgainRepeatsEverything) {
  click("RADIO13");
  // Has to be a copy: a reference could follow the log through clearCalls and end up compared with
  // itself.
  const std::vector<std::string> first = ui.calls();
  ui.clearCalls();
  click("RADIO13");
  EXPECT_EQ(ui.calls(), first);
  EXPECT_EQ(shown(tag.MARQUEE_ATTR), R"( BEHAVIOR="alternate")");
}

TEST_F(Scrolling, CentringIsLostByScrollingEvenWhenShownAgain) {
  clickOption("RADIO21", tagbuilder::RADIOC_ON);  // 中央寄せ
  EXPECT_EQ(shown(tag.CENTER_FLAG), "on");
  // Scrolling empties the centring flag. Switching it off again enables the buttons but does not
  // restore the flag, so RADIO21 looks selected while nothing is stored until it is clicked once
  // more.
  click("RADIO12");
  click("RADIO10");
  EXPECT_TRUE(ui.isEnabled("RADIO21"));
  EXPECT_EQ(ui.selected("RADIO20"), "RADIO21");
  EXPECT_TRUE(tag.CENTER_FLAG.empty());
  clickOption("RADIO21", tagbuilder::RADIOC_ON);
  EXPECT_EQ(shown(tag.CENTER_FLAG), "on");
}

TEST_F(Scrolling, SpeedIsLostByStoppingEvenWhenShownAgain) {
  click("RADIO14");
  clickOption("RADIO19", tagbuilder::RADIOP_ON);  // 早い
  // The mirror case: stopping empties the speed, and starting again with RADIO15 shows RADIO19
  // selected without storing its attributes.
  click("RADIO10");
  EXPECT_FALSE(ui.isEnabled("RADIO19"));
  click("RADIO15");
  EXPECT_TRUE(ui.isEnabled("GROUP4"));
  EXPECT_EQ(ui.selected("RADIO17"), "RADIO19");
  EXPECT_TRUE(tag.SPEED_ATTR.empty());
}

TEST_F(Scrolling, MissingControlIsARunTimeErrorBeforeAnythingChanges) {
  std::vector<forms::ControlDescription> controls(ui.controls().begin(), ui.controls().end());
  // RADIO21 is the last of the seven look-ups, so the six before it succeed and the error comes at
  // the latest possible point before a change.
  std::erase_if(controls, [](const forms::ControlDescription& c) { return c.name == "RADIO21"; });
  ui.setControls(controls);
  ui.select("RADIO12");
  tag.MARQUEE_ATTR = Text("no");
  try {
    tagbuilder::RADIOS_ON(ui, tag, ScriptedToolkit::kMainForm);
    FAIL() << "no run-time error";
  } catch (const forms::RuntimeError& e) {
    EXPECT_EQ(e.number, forms::error::kNoSuchControl);
  }
  // RADIO12 is selected and would have stored a direction, so the old value shows that the
  // procedure stopped before writing.
  EXPECT_EQ(shown(tag.MARQUEE_ATTR), "no");
  EXPECT_TRUE(ui.isEnabled("GROUP5"));
}

}  // namespace
