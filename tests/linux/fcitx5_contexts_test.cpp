// SPDX-License-Identifier: MIT
// fcitx5's list of input contexts, as its DebugInfo gives it (fcitx5 5.0 and
// 5.1 write the same lines).
#include "linux/fcitx5_contexts.h"

#include <gtest/gtest.h>

using desktop::fcitx5Contexts;
using desktop::fcitx5FocusedContextOf;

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

struct Case {
  const char* what;
  const char* listing;
  const char* program;
  bool takesInputMethod;
  bool focused;
};

class FocusedContext : public testing::TestWithParam<Case> {};

TEST_P(FocusedContext, IsThePrograms) {
  const Case& c = GetParam();
  EXPECT_EQ(fcitx5FocusedContextOf(QString::fromUtf8(c.listing), QString::fromUtf8(c.program),
                                   c.takesInputMethod),
            c.focused);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, FocusedContext,
    testing::Values(Case{"prompt_focused",
                         "  IC [01] program:zorvane frontend:dbus cap:6000003e focus:1\n",
                         "zorvane", true, true},
                    // The form (no input method) still focused: the prompt's context is
                    // not there yet.
                    Case{"form_still_focused",
                         "  IC [01] program:zorvane frontend:dbus cap:1000000003e focus:1\n",
                         "zorvane", true, false},
                    Case{"address_prompt_focused",
                         "  IC [02] program:zorvane frontend:dbus cap:1000000003e focus:1\n",
                         "zorvane", false, true},
                    Case{"another_program_focused",
                         "  IC [03] program:zorvane-helper frontend:dbus cap:3e focus:1\n",
                         "zorvane", true, false},
                    Case{"none_focused", "  IC [04] program:zorvane frontend:dbus cap:3e focus:0\n",
                         "zorvane", true, false},
                    Case{"empty_listing", "", "zorvane", true, false},
                    Case{"other_lines_only",
                         "Group [x11::0] has 0 InputContext(s)\nInput Context without group\n",
                         "zorvane", true, false},
                    Case{"bad_capability",
                         "  IC [05] program:zorvane frontend:dbus cap:zz focus:1\n", "zorvane",
                         true, false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
