// SPDX-License-Identifier: MIT
// A run of a program built on the toolkit: connect to the desktop, build and
// show the main form, then hand over to the program's start-up code.
//
// Each platform's toolkit defines runProgram (src/qt on Linux, src/win32 on
// Windows); the shell's main() is the same for both.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

#include "toolkit/event_queue.h"
#include "toolkit/form_description.h"
#include "toolkit/toolkit.h"

namespace forms {

struct Program {
  const FormDescription& mainForm;
  // The program's event procedures, given the toolkit they are to use.
  std::function<ProcedureTable(Toolkit&)> procedures;
  // The start-up code; it never returns.
  std::function<void(Toolkit&)> startUp;
  // Names the desktop entry, so that compositors find the program's icon
  // (Linux desktops; Windows takes the icon from the executable).
  std::string_view desktopFileName;
};

// The exit status when no window can be shown: no display to connect to, or
// the main form cannot be built. The ordinary ends of a run leave 0.
inline constexpr int kNoWindowStatus = 1;

// Runs the program and returns the process's exit status (the toolkit ends
// the process itself on every normal path).
int runProgram(int argc, char** argv, const Program& program);

// Shows the answer to --help or --version to the one who started the program
// and gives the exit status: 0, or 1 when it could not be shown. Linux:
// standard output. Windows, where a windowed program has no standard output
// of its own: standard output when it was redirected, else the console of
// the program that started this one, else a message box. Defined next to
// runProgram.
int showCommandLineAnswer(std::string_view text);

// Writes `text` to `out` and flushes it: 0, or 1 when that failed.
inline int writeCommandLineAnswer(std::string_view text, std::FILE* out) {
  std::fwrite(text.data(), 1, text.size(), out);
  return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}

}  // namespace forms
