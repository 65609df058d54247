// SPDX-License-Identifier: MIT
#include "toolkit/event_queue.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using forms::Bindings;
using forms::EventKind;

// Covers how an event finds its procedure and how it waits its turn. A name's suffix gives the
// event kind, Bindings finds the procedure for a kind from the listed names or the control's own
// name, and EventQueue holds a limited number of events in order. The table built here has
// procedures that do nothing, since only their names are looked at.
forms::ProcedureTable table(std::initializer_list<const char*> names) {
  forms::ProcedureTable t;
  for (const char* n : names) t.emplace(n, [](forms::FormRef) {});
  return t;
}

TEST(EventNames, KindFromSuffix) {
  EXPECT_EQ(forms::kindOfEventName("RADIO_ON"), EventKind::On);
  EXPECT_EQ(forms::kindOfEventName("TEXT1_CLICK"), EventKind::Click);
  // This also ends in CLICK; the underscore in the suffix keeps it apart from a plain click.
  EXPECT_EQ(forms::kindOfEventName("TEXT1_DBLCLICK"), EventKind::DblClick);
  EXPECT_EQ(forms::kindOfEventName("MAINFORM_QUERYCLOSE"), EventKind::QueryClose);
  // A suffix with no control name in front of it gives no kind.
  EXPECT_EQ(forms::kindOfEventName("_ON"), std::nullopt);
  EXPECT_EQ(forms::kindOfEventName("BUTTON1"), std::nullopt);
  EXPECT_EQ(forms::suffixOf(EventKind::MouseWheel), "_MOUSEWHEEL");
}

TEST(Bindings, BindingThenDefaultName) {
  const auto procedures = table({"RADIO_ON", "BUTTON1_ON", "TEXT1_CLICK"});
  // A shared name is bound from the description.
  const std::array<std::string_view, 1> radio = {"RADIO_ON"};
  // The table has no RADIO3_ON, so the answer can only come from the listed name.
  EXPECT_EQ(Bindings("RADIO3", radio, procedures).procedureFor(EventKind::On, procedures),
            "RADIO_ON");
  // Without a binding, the default name: control name in upper case + suffix.
  EXPECT_EQ(Bindings("button1", {}, procedures).procedureFor(EventKind::On, procedures),
            "BUTTON1_ON");
  // Names listed whose procedure does not exist are not bound; nothing serves them.
  const std::array<std::string_view, 3> text = {"TEXT1_CLICK", "TEXT1_DBLCLICK", "TEXT1_DROPFILES"};
  const Bindings t("TEXT1", text, procedures);
  EXPECT_EQ(t.procedureFor(EventKind::Click, procedures), "TEXT1_CLICK");
  EXPECT_EQ(t.procedureFor(EventKind::DblClick, procedures), std::nullopt);
  const std::array<std::string_view, 1> check = {"CHECK1_ON"};
  EXPECT_EQ(Bindings("CHECK1", check, procedures).procedureFor(EventKind::On, procedures),
            std::nullopt);
  // Procedure names compare exactly.
  const auto lower = table({"button1_ON"});
  // The default name is BUTTON1_ON, which does not match the table's button1_ON.
  EXPECT_EQ(Bindings("BUTTON1", {}, lower).procedureFor(EventKind::On, lower), std::nullopt);
}

TEST(EventQueue, HoldsSixtyFourOldestFirst) {
  forms::EventQueue q;
  // The control index doubles as a serial number, so the order can be checked on the way out.
  for (std::size_t i = 0; i < 64; ++i) EXPECT_TRUE(q.push({forms::FormRef{1}, i, EventKind::On}));
  EXPECT_FALSE(q.push({forms::FormRef{1}, 64, EventKind::On})) << "the 65th is dropped";
  EXPECT_EQ(q.size(), 64u);
  for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(q.takeOldest()->control, i);
  EXPECT_EQ(q.takeOldest(), std::nullopt);
  // Once emptied, the queue takes events again, even after refusing one.
  EXPECT_TRUE(q.push({forms::FormRef{1}, 7, EventKind::Click}));
}

}  // namespace
