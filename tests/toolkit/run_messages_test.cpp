// SPDX-License-Identifier: MIT
// The texts of the toolkits' own boxes, and the program's name in their captions.
#include "toolkit/run_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the exact wording of the error and break texts, and how the program's name is cut out of
// a path.
TEST(RunMessages, NameTheSourceUnitAndLine) {
  // The line number comes from here, so edits above do not upset the test, but renaming the file
  // does.
  const std::source_location here = std::source_location::current();
  const std::string line = std::to_string(here.line());
  EXPECT_EQ(forms::runtimeErrorText(forms::RuntimeError{1013, here}),
            "\nrun_messages_test.cpp [" + line + "行]:エラー[1013]");
  EXPECT_EQ(forms::breakText(here),
            "\n中断しました run_messages_test.cpp[" + line + "行] \n任意のキーを押してください");
}

TEST(RunMessages, ProgramNameIsTheFileNameWithoutItsExtension) {
  EXPECT_EQ(forms::programNameOf("/usr/bin/zorvane"), "zorvane");
  EXPECT_EQ(forms::programNameOf("/opt/x/zorvane.bin.old"), "zorvane.bin");
  EXPECT_EQ(forms::programNameOf("zorvane"), "zorvane");
  EXPECT_EQ(forms::programNameOf("C:\\Program Files\\Zorvane\\zorvane.exe"), "zorvane");
  // The dot in the directory a.b does not count as an extension, and letter case is kept.
  EXPECT_EQ(forms::programNameOf("C:/Users/a.b/ZORVANE.EXE"), "ZORVANE");
}

}  // namespace
