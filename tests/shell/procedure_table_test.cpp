// SPDX-License-Identifier: MIT
// The procedure table and MAINFORM's description must name the same events:
// a procedure no control names, or a control event spelled differently from
// its procedure, would silently leave a button without effect.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/event_procedures.h"
#include "shell/main_form.h"
#include "support/scripted_toolkit.h"
#include "tagbuilder/procedure_form.h"

namespace {

std::set<std::string> describedEvents() {
  std::set<std::string> names;
  const forms::FormDescription& form = shell::mainFormDescription();
  for (std::string_view e : form.window.events) {
    if (!e.empty()) names.emplace(e);
  }
  for (const forms::ControlDescription& c : form.controls) {
    for (std::string_view e : c.events) {
      if (!e.empty()) names.emplace(e);
    }
  }
  return names;
}

std::set<std::string> tableNames() {
  support::ScriptedToolkit ui{shell::mainFormDescription()};
  tagbuilder::TagSettings tag;
  std::set<std::string> names;
  for (const auto& [name, procedure] : shell::eventProcedures(ui, tag)) names.insert(name);
  return names;
}

TEST(ProcedureTable, EveryProcedureIsNamedByTheForm) {
  const std::set<std::string> described = describedEvents();
  for (const std::string& name : tableNames()) {
    EXPECT_TRUE(described.contains(name)) << name << " is bound by no control of MAINFORM";
  }
}

TEST(ProcedureTable, EveryEventThatActsHasItsProcedure) {
  // The form's events that do something: the mode buttons and ＯＫ, the six
  // option groups, and the three static texts that are web links.
  const std::set<std::string> acting = {"BUTTON1_ON", "BUTTON3_ON", "BUTTON4_ON",  "BUTTON6_ON",
                                        "RADIO_ON",   "RADIOS_ON",  "RADIOP_ON",   "RADIOC_ON",
                                        "RADIOG_ON",  "RADIOB_ON",  "TEXT1_CLICK", "TEXT2_CLICK",
                                        "TEXT4_CLICK"};
  const std::set<std::string> described = describedEvents();
  for (const std::string& name : acting) {
    EXPECT_TRUE(described.contains(name)) << name << " is named by no control of MAINFORM";
  }
  EXPECT_EQ(tableNames(), acting);
}

// The tag builder's tests run on a form of their own (they do not depend on
// the shell); it must be MAINFORM as the procedures see it.
TEST(ProcedureForm, IsMainFormAsTheProceduresSeeIt) {
  const auto form = shell::mainFormDescription().controls;
  const auto seen = procedure_form::kForm.controls;
  ASSERT_EQ(seen.size(), form.size());
  for (std::size_t i = 0; i < form.size(); ++i) {
    SCOPED_TRACE(form[i].name);
    EXPECT_EQ(seen[i].name, form[i].name);
    EXPECT_EQ(seen[i].kind, form[i].kind);
    EXPECT_EQ(seen[i].groupStart, form[i].groupStart);
    EXPECT_EQ(seen[i].initiallyOn, form[i].initiallyOn);
    EXPECT_EQ(seen[i].initiallyEnabled, form[i].initiallyEnabled);
  }
}

}  // namespace
