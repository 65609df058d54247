// SPDX-License-Identifier: MIT
// The colour chooser of the PickColor operation: Qt's own colour dialog, in
// Japanese (never the desktop's, which has no custom-colour slots to start
// white).
//
//   pick --> dialog: black selected, 16 custom colours (white at the first
//            pick, then kept for the run) --> OK: 0xBBGGRR / cancel: nothing
#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace forms {

class ColorChooser {
 public:
  struct Result {
    // The chosen colour, red in the low byte, green in the middle byte and
    // blue in the high byte; nothing on cancel or close.
    std::optional<std::uint32_t> colour;
    // The chooser could not be shown at all, as distinct from a cancel: the
    // toolkit makes it error 27.
    bool failed = false;
  };

  // Opens the chooser, modal and owned by `owner` (null: modal to the whole
  // program).
  Result pick(QWidget* owner);

 private:
  bool slotsReady_ = false;
};

}  // namespace forms
