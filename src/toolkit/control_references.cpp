// SPDX-License-Identifier: MIT
#include "toolkit/control_references.h"

namespace forms {

void checkFormReference(FormRef form, std::size_t controlCount, bool formExists, Where where) {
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

}  // namespace forms
