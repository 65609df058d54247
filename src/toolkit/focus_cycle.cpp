// SPDX-License-Identifier: MIT
#include "toolkit/focus_cycle.h"

namespace forms {

// Steps from the current position in one direction to the first enabled tab stop. The window
// counts as -1 going forward and as n going backward; running off either end gives the window
// again.
std::optional<std::size_t> nextTabStop(std::span<const ControlDescription> controls,
                                       std::optional<std::size_t> current, bool forward,
                                       const std::function<bool(std::size_t)>& isEnabled) {
  const auto n = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t i = current ? static_cast<std::ptrdiff_t>(*current) : (forward ? -1 : n);
  for (i += forward ? 1 : -1; i >= 0 && i < n; i += forward ? 1 : -1) {
    const auto k = static_cast<std::size_t>(i);
    if (controls[k].tabStop && isEnabled(k)) return k;
  }
  return std::nullopt;
}

}  // namespace forms
