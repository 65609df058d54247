// SPDX-License-Identifier: MIT
// The program takes no options. It answers the two questions every desktop
// program on Linux answers, --help and --version, on standard output, and
// ignores any other argument.
#pragma once

#include <cstdio>
#include <optional>

namespace shell {

// When the arguments ask for the help or the version, prints it to `out` and
// gives the exit status (0); otherwise nothing, and the run goes on. --help
// wins over --version.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out);

}  // namespace shell
