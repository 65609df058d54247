// SPDX-License-Identifier: MIT
#include "shell/command_line.h"

#include <string_view>

#include "build_config.h"
#include "toolkit/program.h"

namespace shell {
namespace {

// Looks for two exact words among the arguments and answers with a fixed text. commandLineAnswer()
// picks the text, and answerCommandLine() also writes it to a stream.
constexpr std::string_view kHelp =
    "Usage: zorvane\n"
    "\n"
    "Composes one HTML fragment (styled text, an image or a link) in a window\n"
    "with a Japanese interface and leaves it on the clipboard as plain text.\n"
    "The program has no options; only these two are answered:\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 when the run ends, 1 when no window can be shown or the\n"
    "display goes away during the run.\n"
    "See zorvane(1).\n";

// Joined by the compiler, so ZORVANE_VERSION must be a string literal.
constexpr std::string_view kVersion = "zorvane " ZORVANE_VERSION "\n";

bool asked(int argc, const char* const* argv, std::string_view option) {
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) {
    // The null check must come first, as comparing with a null pointer is undefined. Only a whole
    // argument matches: "--help=x" does not.
    if (argv[i] && option == argv[i]) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> commandLineAnswer(int argc, const char* const* argv) {
  if (asked(argc, argv, "--help")) return kHelp;
  if (asked(argc, argv, "--version")) return kVersion;
  return std::nullopt;
}

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out) {
  const auto answer = commandLineAnswer(argc, argv);
  if (!answer) return std::nullopt;
  return forms::writeCommandLineAnswer(*answer, out);
}

}  // namespace shell
