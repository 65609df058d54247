// SPDX-License-Identifier: MIT
// The program's 13 event procedures, bound by name for the toolkit.
#pragma once

#include "tagbuilder/tag_settings.h"
#include "toolkit/event_queue.h"

namespace shell {

// Each entry calls its procedure with `ui` and the run's one `tag` record.
forms::ProcedureTable eventProcedures(forms::Toolkit& ui, tagbuilder::TagSettings& tag);

}  // namespace shell
