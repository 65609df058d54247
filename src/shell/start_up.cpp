// SPDX-License-Identifier: MIT
#include "shell/start_up.h"

namespace shell {

// Stores TEXT2's handle before the first wait, so it is set when event procedures run.
void MAIN(forms::Toolkit& ui, tagbuilder::TagSettings& tag) {
  tag.STATUS_LABEL = ui.FindControl(forms::FormRef{}, text::Text("TEXT2"));
  for (;;) ui.WaitEvents(forms::FormRef{});
}

}  // namespace shell
