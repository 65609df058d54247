// SPDX-License-Identifier: MIT
// Which group frame each control of a form lies inside, as the user sees it:
// a frame is a control of its own, drawn behind the buttons within its
// outline, and assistive technology presents those buttons as the frame's
// members, named by its caption.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/form_description.h"

namespace forms {

// For each control, the index of the smallest frame whose rectangle holds the
// control's whole rectangle; none for frames themselves and for controls that
// lie inside no frame.
std::vector<std::optional<std::size_t>> enclosingFrames(
    std::span<const ControlDescription> controls);

}  // namespace forms
