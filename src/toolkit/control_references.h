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
// the toolkit did not give is 1000 too. A name outside 1 to 21 characters is
// error 5, one the form does not hold 1013.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

// The index of the named control of `window` (anything with
// find(std::string_view) -> optional<size_t>).
template <class Window>
std::size_t namedControl(const Window& window, const Text& name, Where where) {
  if (!isValidName(name.bytes())) raise(error::kInvalidArgument, where);
  const std::optional<std::size_t> index = window.find(name.bytes());
  if (!index) raise(error::kNoSuchControl, where);
  return *index;
}

// SelectedOption over `window` (selectedOptionInGroupOf and descriptionOf):
// error 5 for a group without option buttons.
template <class Window>
Text selectedOptionName(const Window& window, std::size_t index, Where where) {
  bool hasOptions = false;
  const auto selected = window.selectedOptionInGroupOf(index, hasOptions);
  if (!hasOptions) raise(error::kInvalidArgument, where);
  if (!selected) return {};
  return Text::fromBytes(std::string(window.descriptionOf(*selected).name));
}

}  // namespace forms
