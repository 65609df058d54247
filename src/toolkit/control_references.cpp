// SPDX-License-Identifier: MIT
#include "toolkit/control_references.h"

#include "toolkit/names.h"

namespace forms {

// Turns form handles, control handles and control names into checked references, raising an error
// where one does not fit. A control handle is its index plus kFirstControlHandle, so a range check
// against the control count decides whether it is valid; names are found by a linear search.
void checkFormReference(FormRef form, std::size_t controlCount, bool formExists, Where where) {
  // Comes before the form test, which would report kNoSuchForm instead. With 3 controls, handles 2
  // to 4 land here.
  if (form.handle >= kFirstControlHandle && form.handle - kFirstControlHandle < controlCount) {
    raise(error::kNotAForm, where);
  }
  if ((form.handle != 0 && form.handle != kFormHandle) || !formExists) {
    raise(error::kNoSuchForm, where);
  }
}

std::size_t controlIndex(ControlRef control, std::size_t controlCount, Where where) {
  if (control.handle < kFirstControlHandle ||
      control.handle - kFirstControlHandle >= controlCount) {
    raise(error::kNoSuchForm, where);
  }
  return control.handle - kFirstControlHandle;
}

std::optional<std::size_t> controlNamed(std::span<const ControlDescription> controls,
                                        std::string_view name) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // If names repeat, the first control in the form's order wins.
    if (sameName(controls[i].name, name)) return i;
  }
  return std::nullopt;
}

std::size_t namedControl(std::span<const ControlDescription> controls, std::string_view name,
                         Where where) {
  if (!isValidName(name)) raise(error::kInvalidArgument, where);
  const std::optional<std::size_t> index = controlNamed(controls, name);
  if (!index) raise(error::kNoSuchControl, where);
  return *index;
}

}  // namespace forms
