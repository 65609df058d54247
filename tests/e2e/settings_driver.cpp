// SPDX-License-Identifier: MIT
// Test driver (not part of the product): the real program with TAG_SETTINGS
// filled in from a file, as if a mode command had run, and "ＯＫ" enabled.
//
//   settings_driver SETTINGS
//
// SETTINGS holds one FIELD=value line per field (UTF-8; TAG_MODE as a
// number), for example "TAG_TEXT=日本語". The test then ticks check boxes,
// clicks "ＯＫ" and answers the completion box as a person would.
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "shell/event_procedures.h"
#include "shell/main_form.h"
#include "shell/start_up.h"
#include "text/cp932.h"
#include "toolkit/program.h"

namespace {

tagbuilder::TagSettings TAG_SETTINGS;

bool load(const char* path, tagbuilder::TagSettings& tag) {
  std::ifstream in(path);
  if (!in) return false;
  const std::map<std::string, text::Text tagbuilder::TagSettings::*> fields = {
      {"TAG_TEXT", &tagbuilder::TagSettings::TAG_TEXT},
      {"LINK_TEXT", &tagbuilder::TagSettings::LINK_TEXT},
      {"FONT_SIZE", &tagbuilder::TagSettings::FONT_SIZE},
      {"FONT_COLOR", &tagbuilder::TagSettings::FONT_COLOR},
      {"MARQUEE_ATTR", &tagbuilder::TagSettings::MARQUEE_ATTR},
      {"SPEED_ATTR", &tagbuilder::TagSettings::SPEED_ATTR},
      {"CENTER_FLAG", &tagbuilder::TagSettings::CENTER_FLAG},
      {"SHRINK_FLAG", &tagbuilder::TagSettings::SHRINK_FLAG},
      {"BREAK_FLAG", &tagbuilder::TagSettings::BREAK_FLAG},
  };
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "TAG_MODE") {
      tag.TAG_MODE = std::stoi(value);
      continue;
    }
    const auto field = fields.find(name);
    text::Encoding e = text::toCp932(value);
    if (field == fields.end() || !e.ok()) {
      std::cerr << "settings_driver: bad line: " << line << "\n";
      return false;
    }
    tag.*(field->second) = e.text;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !load(argv[1], TAG_SETTINGS)) {
    std::cerr << "usage: settings_driver SETTINGS\n";
    return 2;
  }
  const forms::Program program{
      .mainForm = shell::mainFormDescription(),
      .procedures = [](forms::Toolkit& ui) { return shell::eventProcedures(ui, TAG_SETTINGS); },
      .startUp =
          [](forms::Toolkit& ui) {
            ui.SetEnabled(ui.FindControl(forms::FormRef{}, text::Text("BUTTON6")), -1);
            shell::MAIN(ui, TAG_SETTINGS);
          },
      .desktopFileName = "net.zorvane.Zorvane",
  };
  return forms::runProgram(argc, argv, program);
}
