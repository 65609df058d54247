// The program with one deliberate fault, for the end-to-end tests of the
// run-time error report: a click on TEXT3 looks up a control that does not
// exist. Not part of the product.
#include "forms/program.h"
#include "shell/event_procedures.h"
#include "shell/main_form.h"
#include "shell/start_up.h"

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
            return table;
          },
      .startUp = [](forms::Toolkit& ui) { shell::MAIN(ui, TAG_SETTINGS); },
      .desktopFileName = "net.zorvane.Zorvane",
  };
  return forms::runProgram(argc, argv, program);
}
