// SPDX-License-Identifier: MIT
// PickColor's chooser: the system's colour dialog (ChooseColorW). It opens on
// black; its 16 custom colours start white at the first use and are kept for
// the rest of the run, whatever the user puts there.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>

namespace forms::win32 {

class ColorChooser {
 public:
  struct Result {
    std::optional<std::uint32_t> colour;  // red in the low byte; empty on cancel
    bool failed = false;                  // the dialog could not be shown
  };

  Result pick(HWND owner);

 private:
  std::array<COLORREF, 16> custom_{};
  bool customReady_ = false;
};

}  // namespace forms::win32
