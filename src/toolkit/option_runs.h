// SPDX-License-Identifier: MIT
// Option groups: a form's controls in creation order fall into runs, each
// from a control marked as group start up to the next one so marked. The
// option buttons of a run exclude one another; SelectedOption looks at the
// run of the control it is given. Shared by every toolkit.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/form_description.h"

namespace forms {

class OptionRuns {
 public:
  OptionRuns() = default;
  explicit OptionRuns(std::span<const ControlDescription> controls);

  // The first control of the run that holds `index`, and the one after its last.
  std::size_t startOf(std::size_t index) const { return start_[index]; }
  std::size_t endOf(std::size_t index) const { return end_[index]; }

  // The selected option button of the run that holds `index`: that control
  // first, then those after it, then those before it; `isSelected` tells an
  // option button's state. Empty when none is selected; `hasOptions` tells
  // whether the run has option buttons at all.
  std::optional<std::size_t> selectedIn(std::size_t index,
                                        const std::function<bool(std::size_t)>& isSelected,
                                        bool& hasOptions) const;

 private:
  std::span<const ControlDescription> controls_;
  std::vector<std::size_t> start_, end_;
};

}  // namespace forms
