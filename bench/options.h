// SPDX-License-Identifier: MIT
// The watchers' command line (watch.cpp, wayland_watch.cpp): the same
// options on both platforms.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "process.h"

namespace bench {

// Collects the command line into one value: settings before `--`, the program and its arguments
// after it. An unknown option or missing value ends the process through fail, so parse returns
// only with a program named.
struct Options {
  std::string title;
  double idleSeconds = 0;
  double settleMs = 300;
  // Kept in milliseconds, though --timeout takes seconds: 5 is stored as 5000.
  double timeoutMs = 20000;
  std::optional<std::string> workflow;
  std::string mapsFile;
  std::vector<std::string> argv;
};

inline Options parse(int argc, char** argv) {
  Options o;
  int i = 1;
  // Moves i onto the value; the loop's own ++i then reaches the next option.
  const auto value = [&](const char* name) -> std::string {
    if (i + 1 >= argc) fail(std::string("missing value for ") + name);
    return argv[++i];
  };
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      for (++i; i < argc; ++i) o.argv.emplace_back(argv[i]);
      break;
    }
    if (a == "--title")
      o.title = value("--title");
    else if (a == "--idle")
      o.idleSeconds = std::stod(value("--idle"));
    else if (a == "--settle-ms")
      o.settleMs = std::stod(value("--settle-ms"));
    else if (a == "--timeout")
      o.timeoutMs = std::stod(value("--timeout")) * 1000;
    else if (a == "--workflow")
      o.workflow = value("--workflow");
    else if (a == "--maps")
      o.mapsFile = value("--maps");
    else
      fail("unknown option " + a);
  }
  if (o.argv.empty()) fail("no program given (-- PROGRAM ...)");
  // watch.cpp sends each character as a keysym and looks only at unshifted keys.
  if (o.workflow) {
    for (char c : *o.workflow) {
      if (c < 'a' || c > 'z') fail("the workflow text takes the letters a to z only");
    }
  }
  return o;
}

}  // namespace bench
