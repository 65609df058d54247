// SPDX-License-Identifier: MIT
#include "toolkit/enclosing_frames.h"

namespace forms {
namespace {

// Gives each control that is not a frame the smallest group frame containing it, by trying all
// frames for each control. Touching edges count as inside, and comparing areas picks the inner one
// of nested frames.
bool holds(const ControlDescription& outer, const ControlDescription& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

long area(const ControlDescription& c) { return static_cast<long>(c.width) * c.height; }

}  // namespace

std::vector<std::optional<std::size_t>> enclosingFrames(
    std::span<const ControlDescription> controls) {
  std::vector<std::optional<std::size_t>> frames(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind == ControlKind::GroupFrame) continue;
    for (std::size_t f = 0; f < controls.size(); ++f) {
      if (controls[f].kind != ControlKind::GroupFrame || !holds(controls[f], controls[i])) continue;
      // Strictly smaller, so of two frames with equal area the earlier one stays.
      if (!frames[i] || area(controls[f]) < area(controls[*frames[i]])) frames[i] = f;
    }
  }
  return frames;
}

}  // namespace forms
