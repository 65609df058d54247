// SPDX-License-Identifier: MIT
// fcitx5's list of input contexts, as its DebugInfo gives it (fcitx5 5.0 and
// 5.1 write the same lines).
#include "linux/fcitx5_contexts.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <initializer_list>
#include <vector>

using desktop::fcitx5Contexts;
using desktop::Fcitx5FieldWatch;

namespace {

// A form that refuses the input method and its prompt that takes it, the
// prompt focused; a terminal's context outside a focus group.
const QString kListing = QStringLiteral(
    "Group [x11::0] has 3 InputContext(s)\n"
    "  IC [6a1f] program:zorvane frontend:dbus cap:1000000003e "
    "focus:0\n"
    "  IC [0b1c] program:zorvane frontend:dbus cap:6000003e focus:1\n"
    "  IC [ffee] program:firefox frontend:dbus cap:4000003e focus:0\n"
    "Input Context without group\n"
    "  IC [0011] program:xterm frontend:xim focus:0\n");

TEST(Fcitx5Contexts, EveryContextLineIsRead) {
  const auto contexts = fcitx5Contexts(kListing);
  ASSERT_EQ(contexts.size(), 4U);
  EXPECT_EQ(contexts[0].program, QStringLiteral("zorvane"));
  EXPECT_FALSE(contexts[0].focus);
  EXPECT_FALSE(contexts[0].takesInputMethod());
  EXPECT_TRUE(contexts[1].focus);
  EXPECT_TRUE(contexts[1].takesInputMethod());
  EXPECT_EQ(contexts[1].uuid, QStringLiteral("0b1c"));
  // Without "cap:", no capability is known: it takes the input method.
  EXPECT_EQ(contexts[3].program, QStringLiteral("xterm"));
  EXPECT_EQ(contexts[3].capability, 0U);
  EXPECT_TRUE(contexts[3].takesInputMethod());
}

// Context lines from "uuid[@program] [x] f|-": "x" for a context that
// refuses the input method, "f" for focus:1 (the program: zorvane).
QString listed(std::initializer_list<const char*> contexts) {
  QString listing = QStringLiteral("Group [x11::0] has %1 InputContext(s)\n").arg(contexts.size());
  for (const char* context : contexts) {
    const QStringList parts = QString::fromUtf8(context).split(QLatin1Char(' '));
    const QStringList id = parts.first().split(QLatin1Char('@'));
    const QString program = id.size() > 1 ? id[1] : QStringLiteral("zorvane");
    const bool refuses = parts.contains(QStringLiteral("x"));
    listing += QStringLiteral("  IC [%1] program:%2 frontend:dbus cap:%3 focus:%4\n")
                   .arg(id[0], program,
                        refuses ? QStringLiteral("16000800072") : QStringLiteral("6000800072"),
                        parts.last() == u"f" ? QStringLiteral("1") : QStringLiteral("0"));
  }
  return listing;
}

using Seen = Fcitx5FieldWatch::Seen;
constexpr Seen W = Seen::kWaiting, F = Seen::kFocused, D = Seen::kDropped;

struct Step {
  QString listing;
  Seen seen;
  bool focusedBefore = false;  // the field got the focus again before it
};

struct Case {
  const char* what;
  bool takesInputMethod;
  std::vector<Step> steps;
};

class FieldWatch : public testing::TestWithParam<Case> {};

TEST_P(FieldWatch, TellsTheFieldsContext) {
  const Case& c = GetParam();
  Fcitx5FieldWatch watch(QStringLiteral("zorvane"), c.takesInputMethod);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    if (c.steps[i].focusedBefore) watch.focused();
    EXPECT_EQ(watch.next(c.steps[i].listing), c.steps[i].seen) << "listing " << i << ":\n"
                                                               << c.steps[i].listing.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listings, FieldWatch,
    testing::Values(
        // The form's context (it need not refuse the input method) still
        // focused when first asked, then the prompt's new one.
        Case{"new_window_focused",
             true,
             {{listed({"a1 f"}), W}, {listed({"a1 -"}), W}, {listed({"a1 -", "b2 f"}), F}}},
        Case{"form_focused_at_first_only", true, {{listed({"a1 f"}), W}, {listed({"a1 -"}), W}}},
        // The focus back on an open prompt: its context was there already.
        Case{"context_there_before", true, {{listed({"b2 -"}), W}, {listed({"b2 f"}), F}}},
        Case{"still_focused_later", true, {{listed({"b2 f"}), W}, {listed({"b2 f"}), F}}},
        // fcitx5 took the focus from the new context: dropped after two
        // listings in a row, again after two more, focused once refocused.
        Case{"new_context_dropped",
             true,
             {{listed({"a1 -"}), W},
              {listed({"a1 -", "b2 -"}), W},
              {listed({"a1 -", "b2 -"}), D},
              {listed({"a1 -", "b2 -"}), W},
              {listed({"a1 -", "b2 -"}), D},
              {listed({"a1 -", "b2 f"}), F}}},
        // Not focused, but there before the field got the focus: no sign
        // of a dropped focus.
        Case{"earlier_context_never_dropped",
             true,
             {{listed({"a1 -"}), W}, {listed({"a1 -"}), W}, {listed({"a1 -"}), W}}},
        // The field focused again (its window activated once more) after
        // the new context came: it is still the new one.
        Case{"focused_again",
             true,
             {{listed({"a1 -"}), W},
              {listed({"a1 -", "b2 -"}), W, true},
              {listed({"a1 -", "b2 -"}), W},
              {listed({"a1 -", "b2 -"}), D},
              {listed({"a1 -", "b2 f"}), W, true},
              {listed({"a1 -", "b2 f"}), F}}},
        Case{"gone_between_listings",
             true,
             {{listed({"a1 -"}), W},
              {listed({"a1 -", "b2 -"}), W},
              {listed({"a1 -"}), W},
              {listed({"a1 -", "b2 -"}), W},
              {listed({"a1 -", "b2 -"}), D}}},
        // Another program's context, and one that refuses the input method
        // for a field that takes it, do not count; nor the other way round.
        Case{"others_do_not_count",
             true,
             {{listed({"a1 -"}), W},
              {listed({"a1 -", "c3@zorvane-helper f", "d4 x f"}), W},
              {listed({"a1 -", "c3@zorvane-helper -", "d4 x -"}), W},
              {listed({"a1 -", "c3@zorvane-helper -", "d4 x -"}), W}}},
        Case{"field_without_input_method",
             false,
             {{listed({"a1 x f"}), W},
              {listed({"a1 x -", "b2 f"}), W},
              {listed({"a1 x -", "b2 -", "c3 x f"}), F}}},
        Case{"nothing_listed", true, {{QString(), W}, {QString(), W}, {QString(), W}}}),
    [](const auto& info) { return std::string(info.param.what); });

// A listing asked for an earlier focus and answered after the next one:
// what it lists was there before.
TEST(Fcitx5FieldWatch, ListingForAnEarlierFocusTellsWhatWasThere) {
  Fcitx5FieldWatch watch(QStringLiteral("zorvane"), true);
  watch.askedBefore(listed({"a1 -"}));
  watch.focused();
  EXPECT_EQ(watch.next(listed({"a1 -", "b2 -"})), W);
  EXPECT_EQ(watch.next(listed({"a1 -", "b2 -"})), W);
  EXPECT_EQ(watch.next(listed({"a1 -", "b2 -"})), D);
}

}  // namespace
