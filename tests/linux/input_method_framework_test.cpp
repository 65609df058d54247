// SPDX-License-Identifier: MIT
// Which framework the desktop's variables and session bus name.
#include "linux/input_method_framework.h"

#include <gtest/gtest.h>

#include <QStringList>

using desktop::chooseImFramework;
using desktop::ImFramework;
using desktop::ImSettings;

namespace {

// Table-driven checks of chooseImFramework: each row gives the input-method variables and the
// names owned on an imagined session bus, then the framework, name and source that must come out.
// One parameterized test runs every row, and a lambda stands in for the bus, so neither a real bus
// nor the process environment is consulted here.
struct Case {
  // Becomes the test's name through the generator at the end of the table, so it must be unique
  // and hold only letters, digits and underscores.
  const char* what;
  // Filled by position: QT_IM_MODULES, QT_IM_MODULE, GTK_IM_MODULE, XMODIFIERS. A {} leaves that
  // one empty.
  ImSettings settings;
  QStringList busNames;  // names with an owner on the session bus
  ImFramework framework;
  // The name as found, not a normalized one: " IBus " gives "IBus", trimmed but with its capitals,
  // and "@im=fcitx5@locale=ja" gives "fcitx5". A framework found on the bus gives its whole bus
  // name.
  const char* name;
  // The variable that decided, or "the session bus"; empty when nothing was found. The test body
  // compares against that exact bus text, so both must change together.
  const char* source;
};

class Choice : public testing::TestWithParam<Case> {};

TEST_P(Choice, IsTheDesktopsFramework) {
  const Case& c = GetParam();
  QStringList asked;
  // The lookup answers from the row's list and records each question, which lets the test check
  // whether the bus was asked as well as what was chosen.
  const auto choice = chooseImFramework(c.settings, [&](const QString& name) {
    asked << name;
    return c.busNames.contains(name);
  });
  EXPECT_EQ(choice.framework, c.framework);
  EXPECT_EQ(choice.name, QString::fromUtf8(c.name));
  EXPECT_EQ(choice.source, QString::fromUtf8(c.source));
  // The bus is asked only when no variable names a framework.
  if (QString::fromUtf8(c.source) != u"the session bus" && c.framework != ImFramework::kNone) {
    // Rows expecting kNone are left out: their source is empty rather than the bus, yet the bus
    // may well have been asked before giving up.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u' ').toStdString();
  }
}

// The order here has no effect, since the lookup only tests membership. That Fcitx5 wins when both
// run unnamed has to come from chooseImFramework itself.
const QStringList kBoth{QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("org.freedesktop.IBus")};

// Rows that pair a variable with kBoth show that a named framework beats the running ones. A value
// such as "wayland" names none, so in wayland_module_defers the search moves on to GTK_IM_MODULE
// and finds "ibus"; "uim" does name one, so it ends the search as kOther.
INSTANTIATE_TEST_SUITE_P(
    Desktops, Choice,
    testing::Values(Case{"gnome_x11",
                         {{}, "ibus", "ibus", "@im=ibus"},
                         kBoth,
                         ImFramework::kIBus,
                         "ibus",
                         "QT_IM_MODULE"},
                    Case{"fcitx5_everywhere",
                         {{}, "fcitx", "fcitx", "@im=fcitx"},
                         kBoth,
                         ImFramework::kFcitx5,
                         "fcitx",
                         "QT_IM_MODULE"},
                    Case{"qt_list_first_entry",
                         {"ibus;fcitx", "fcitx", {}, {}},
                         {},
                         ImFramework::kIBus,
                         "ibus",
                         "QT_IM_MODULES"},
                    Case{"qt_name_in_capitals",
                         {{}, " IBus ", {}, {}},
                         {},
                         ImFramework::kIBus,
                         "IBus",
                         "QT_IM_MODULE"},
                    // Qt on GNOME's Wayland: no module named, the compositor's text input.
                    Case{"gnome_wayland_bus_only",
                         {{}, {}, {}, {}},
                         {QStringLiteral("org.freedesktop.IBus")},
                         ImFramework::kIBus,
                         "org.freedesktop.IBus",
                         "the session bus"},
                    Case{"wayland_module_defers",
                         {{}, "wayland", "ibus", {}},
                         kBoth,
                         ImFramework::kIBus,
                         "ibus",
                         "GTK_IM_MODULE"},
                    Case{"both_running_unnamed",
                         {{}, {}, {}, {}},
                         kBoth,
                         ImFramework::kFcitx5,
                         "org.fcitx.Fcitx5",
                         "the session bus"},
                    // XIM goes to the X server's framework before GTK's.
                    Case{"xim_takes_xmodifiers",
                         {{}, "xim", "fcitx", "@im=ibus"},
                         {},
                         ImFramework::kIBus,
                         "ibus",
                         "XMODIFIERS"},
                    Case{"xmodifiers_with_more",
                         {{}, {}, {}, "@im=fcitx5@locale=ja"},
                         {},
                         ImFramework::kFcitx5,
                         "fcitx5",
                         "XMODIFIERS"},
                    Case{"gtk4_list",
                         {{}, {}, "ibus:fcitx", {}},
                         {},
                         ImFramework::kIBus,
                         "ibus",
                         "GTK_IM_MODULE"},
                    Case{"uim_named",
                         {{}, "uim", "uim", "@im=uim"},
                         kBoth,
                         ImFramework::kOther,
                         "uim",
                         "QT_IM_MODULE"},
                    Case{"kinput2_by_xim",
                         {{}, "xim", {}, "@im=kinput2"},
                         {},
                         ImFramework::kOther,
                         "kinput2",
                         "XMODIFIERS"},
                    Case{"compose_defers_to_the_bus",
                         {{}, "compose", {}, "@im=none"},
                         {QStringLiteral("org.fcitx.Fcitx5")},
                         ImFramework::kFcitx5,
                         "org.fcitx.Fcitx5",
                         "the session bus"},
                    Case{"nothing_at_all", {{}, {}, {}, {}}, {}, ImFramework::kNone, "", ""}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.what; });

}  // namespace
