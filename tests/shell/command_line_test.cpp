// SPDX-License-Identifier: MIT
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "build_config.h"

namespace {

// Checks what shell::answerCommandLine prints and returns for given arguments. The answer helper
// lets it write to a temporary file and reads the text back; a status means the run should end,
// and nullopt means the arguments were ignored.
struct Answer {
  std::optional<int> status;
  std::string printed;
};

Answer answer(std::vector<const char*> args) {
  // The program name takes the place of argv[0], so the cases list only real arguments.
  args.insert(args.begin(), "zorvane");
  std::FILE* out = std::tmpfile();
  Answer a{shell::answerCommandLine(static_cast<int>(args.size()), args.data(), out), {}};
  // A stream needs repositioning between writing and reading.
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) a.printed += static_cast<char>(c);
  std::fclose(out);
  return a;
}

TEST(CommandLine, HelpIsPrintedAndEndsTheRunWithZero) {
  for (const auto& args :
       {std::vector<const char*>{"--help"}, {"--version", "--help"}, {"-x", "--help"}}) {
    const Answer a = answer(args);
    EXPECT_EQ(a.status, 0);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(a.printed.rfind("Usage: zorvane\n", 0), 0u) << a.printed;
    EXPECT_NE(a.printed.find("--version"), std::string::npos);
  }
}

TEST(CommandLine, VersionIsTheProgramsNameAndVersion) {
  const Answer a = answer({"--version"});
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.printed, std::string("zorvane ") + ZORVANE_VERSION + "\n");
}

TEST(CommandLine, AnythingElseIsIgnored) {
  for (const auto& args :
       {std::vector<const char*>{}, {"-h"}, {"--HELP"}, {"-v"}, {"--help=x"}, {"file.txt"}, {""}}) {
    const Answer a = answer(args);
    EXPECT_EQ(a.status, std::nullopt);
    EXPECT_EQ(a.printed, "");
  }
}

TEST(CommandLine, AFailedWriteIsNotReportedAsSuccess) {
  // Writes to this Linux device fail for lack of space, which buffered output may only notice when
  // flushed.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  const char* args[] = {"zorvane", "--help"};
  EXPECT_EQ(shell::answerCommandLine(2, args, full), 1);
  std::fclose(full);
}

}  // namespace
