// SPDX-License-Identifier: MIT
#include "toolkit/option_runs.h"

namespace forms {

// Works out each control's run bounds once, in two passes, so that a selection lookup scans one
// run only; the descriptions are viewed, not copied, and must outlive this object.
OptionRuns::OptionRuns(std::span<const ControlDescription> controls) : controls_(controls) {
  const std::size_t n = controls.size();
  start_.assign(n, 0);
  end_.assign(n, n);
  for (std::size_t i = 0, start = 0; i < n; ++i) {
    if (i > 0 && controls[i].groupStart) start = i;
    start_[i] = start;
  }
  // Backwards, a group start takes its own end first, then closes the run before it: starts at 0
  // and 3 of 5 controls give ends 3, 3, 3, 5, 5.
  for (std::size_t i = n, end = n; i-- > 0;) {
    end_[i] = end;
    if (controls[i].groupStart) end = i;
  }
}

std::optional<std::size_t> OptionRuns::selectedIn(
    std::size_t index, const std::function<bool(std::size_t)>& isSelected, bool& hasOptions) const {
  hasOptions = false;
  const auto selected = [&](std::size_t i) {
    if (controls_[i].kind != ControlKind::OptionButton) return false;
    hasOptions = true;
    return isSelected(i);
  };
  std::optional<std::size_t> found;
  for (std::size_t i = index; i < end_[index] && !found; ++i) {
    if (selected(i)) found = i;
  }
  for (std::size_t i = start_[index]; i < index && !found; ++i) {
    if (selected(i)) found = i;
  }
  if (!found) {  // finish the scan so hasOptions tells the whole run
    for (std::size_t i = start_[index]; i < end_[index]; ++i) selected(i);
  }
  return found;
}

}  // namespace forms
