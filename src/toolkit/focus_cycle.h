// SPDX-License-Identifier: MIT
// The form's Tab cycle, for every toolkit: the enabled tab stops in the
// form's control order, then the window itself, round again.
//
//   focus on control i (or on the window) --Tab / Shift+Tab--> next stop or the window
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "toolkit/form_description.h"

namespace forms {

// Where the focus goes from `current` (empty: the window itself): the next
// (or, backwards, the previous) control that is a tab stop and enabled;
// empty when the window itself is next.
std::optional<std::size_t> nextTabStop(std::span<const ControlDescription> controls,
                                       std::optional<std::size_t> current, bool forward,
                                       const std::function<bool(std::size_t)>& isEnabled);

}  // namespace forms
