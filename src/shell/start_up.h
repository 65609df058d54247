// SPDX-License-Identifier: MIT
#pragma once

#include "tagbuilder/tag_settings.h"
#include "toolkit/toolkit.h"

namespace shell {

// The start-up code: keeps the status line, then waits for events forever.
[[noreturn]] void MAIN(forms::Toolkit& ui, tagbuilder::TagSettings& tag);

}  // namespace shell
