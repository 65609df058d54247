// SPDX-License-Identifier: MIT
// The program takes no options. It answers the two questions every desktop
// program on Linux answers, --help and --version (on standard output, or
// where Windows lets a windowed program show it: forms::showCommandLineAnswer),
// and ignores any other argument.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace shell {

// The help or the version when the arguments ask for one (--help wins over
// --version); otherwise nothing, and the run goes on.
std::optional<std::string_view> commandLineAnswer(int argc, const char* const* argv);

// When the arguments ask for the help or the version, prints it to `out` and
// gives the exit status (0); otherwise nothing, and the run goes on. --help
// wins over --version.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out);

}  // namespace shell
