// SPDX-License-Identifier: MIT
// Form and control references as the toolkits hand them out, and the checks
// every operation makes on them: one rule for the Qt, the Win32 and any
// other toolkit.
//
//   null or kFormHandle           the main form
//   kFirstControlHandle + index   the control at `index` in the form's order
//
// A control reference passed where a form is expected is error 1002; any
// other unknown form, or a main form that is gone, 1000. A control reference
// the toolkit did not give (the null one among them) is 1000 too. A name
// outside 1 to 21 characters is error 5, one the form does not hold 1013.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/form_description.h"
#include "toolkit/names.h"
#include "toolkit/toolkit.h"

namespace forms {

inline constexpr std::uint32_t kFormHandle = 1, kFirstControlHandle = 2;

// `controlCount` is 0 when there is no form window.
void checkFormReference(FormRef form, std::size_t controlCount, bool formExists, Where where);
std::size_t controlIndex(ControlRef control, std::size_t controlCount, Where where);
inline ControlRef controlReference(std::size_t index) {
  return ControlRef{kFirstControlHandle + static_cast<std::uint32_t>(index)};
}

// The control of that name, letter case ignored (names.h).
std::optional<std::size_t> controlNamed(std::span<const ControlDescription> controls,
                                        std::string_view name);
// The same for a name passed to an operation: error 5 for a name outside 1
// to 21 characters, 1013 for one the form does not hold.
std::size_t namedControl(std::span<const ControlDescription> controls, std::string_view name,
                         Where where);

}  // namespace forms
