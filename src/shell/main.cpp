// SPDX-License-Identifier: MIT
#include <cstdio>

#include "shell/command_line.h"
#include "shell/event_procedures.h"
#include "shell/main_form.h"
#include "shell/start_up.h"
#include "toolkit/program.h"

namespace {
// Answers the command line or runs the form program, with one settings record shared by the
// start-up code and the event procedures. Being global, it is reachable from the lambdas without a
// capture.
tagbuilder::TagSettings TAG_SETTINGS;
}

int main(int argc, char** argv) {
  // Handled before runProgram(), so a question never starts the form.
  if (const auto answer = shell::commandLineAnswer(argc, argv)) {
    return forms::showCommandLineAnswer(*answer);
  }
  const forms::Program program{
      .mainForm = shell::mainFormDescription(),
      .procedures = [](forms::Toolkit& ui) { return shell::eventProcedures(ui, TAG_SETTINGS); },
      .startUp = [](forms::Toolkit& ui) { shell::MAIN(ui, TAG_SETTINGS); },
      .desktopFileName = "net.zorvane.Zorvane",
  };
  return forms::runProgram(argc, argv, program);
}
