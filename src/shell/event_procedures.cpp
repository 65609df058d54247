// SPDX-License-Identifier: MIT
#include "shell/event_procedures.h"

#include <array>
#include <string_view>
#include <utility>

#include "shell/web_links.h"
#include "tagbuilder/composition.h"
#include "tagbuilder/mode_commands.h"
#include "tagbuilder/option_groups.h"

namespace shell {

// Builds the table that leads from an event's name in the form description to the procedure that
// handles it.
forms::ProcedureTable eventProcedures(forms::Toolkit& ui, tagbuilder::TagSettings& tag) {
  using namespace tagbuilder;
  // The names must match those in main_form.cpp letter for letter. With fewer than 13 rows the
  // array would end in an entry with an empty name.
  static constexpr std::array<std::pair<std::string_view, EventProcedure>, 13> kProcedures = {{
      {"BUTTON1_ON", BUTTON1_ON},
      {"BUTTON3_ON", BUTTON3_ON},
      {"BUTTON4_ON", BUTTON4_ON},
      {"BUTTON6_ON", BUTTON6_ON},
      {"RADIO_ON", RADIO_ON},
      {"RADIOS_ON", RADIOS_ON},
      {"RADIOP_ON", RADIOP_ON},
      {"RADIOC_ON", RADIOC_ON},
      {"RADIOG_ON", RADIOG_ON},
      {"RADIOB_ON", RADIOB_ON},
      {"TEXT1_CLICK", TEXT1_CLICK},
      {"TEXT2_CLICK", TEXT2_CLICK},
      {"TEXT4_CLICK", TEXT4_CLICK},
  }};
  forms::ProcedureTable table;
  for (const auto& [name, procedure] : kProcedures) {
    // The procedure is copied, but `ui` and `tag` are held by reference and must outlive the
    // table.
    table.emplace(name, [&ui, &tag, procedure](forms::FormRef form) { procedure(ui, tag, form); });
  }
  return table;
}

}  // namespace shell
