// SPDX-License-Identifier: MIT
// The program with deliberate faults, for the end-to-end tests of the
// failure reports: a click on TEXT3 looks up a control that does not exist (a
// run-time error), and a click on CHECK1 throws an exception that nothing
// handles (an unexpected fault). Not part of the product.
#include <stdexcept>

#include "shell/event_procedures.h"
#include "shell/main_form.h"
#include "shell/start_up.h"
#include "toolkit/program.h"

namespace {
tagbuilder::TagSettings TAG_SETTINGS;
}

int main(int argc, char** argv) {
  const forms::Program program{
      .mainForm = shell::mainFormDescription(),
      .procedures =
          [](forms::Toolkit& ui) {
            forms::ProcedureTable table = shell::eventProcedures(ui, TAG_SETTINGS);
            table.emplace("TEXT3_CLICK", [&ui](forms::FormRef form) {
              ui.FindControl(form, text::Text("NOSUCHCONTROL"));
            });
            table.emplace("CHECK1_ON", [](forms::FormRef) {
              throw std::logic_error("a fault nothing handles");
            });
            return table;
          },
      .startUp = [](forms::Toolkit& ui) { shell::MAIN(ui, TAG_SETTINGS); },
      .desktopFileName = "net.zorvane.Zorvane",
  };
  return forms::runProgram(argc, argv, program);
}
