// SPDX-License-Identifier: MIT
// What a form's window tells a screen reader beyond the names and states of
// its controls, the same for every toolkit. The sentences come from the form
// description (SpokenTexts, WindowNote, unavailableNote); the toolkit reads
// the live form through FormView and hands the results to its platform's
// accessibility interfaces.
//
//   window focused        --> windowDescription: that no work is chosen yet
//                             while the finishing button is greyed, else the
//                             work under way (the status line, once changed);
//                             the instruction line; what the finishing button
//                             does once it is usable
//   control greyed out    --> unavailableNote: why (a frame, a button)
//   procedure changed the --> AvailabilityWatch::changes: one sentence naming
//   frames' enabled state     the frames greyed out and those usable again
//
// All texts are UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form_description.h"

namespace forms {

// The live form as a toolkit sees it.
class FormView {
 public:
  virtual ~FormView() = default;
  virtual std::string captionOf(std::size_t control) const = 0;
  virtual bool isEnabled(std::size_t control) const = 0;
};

// `news`: what changed while the window was not the active one (a sentence
// of AvailabilityWatch), said with the work under way.
std::string windowDescription(const FormDescription& form, const FormView& view,
                              std::string_view news = {});

// Why the control is greyed out; empty while it is usable. A frame's reason
// stands for the buttons inside it, which it labels.
std::string_view unavailableNote(const FormDescription& form, const FormView& view,
                                 std::size_t control);

// Follows the enabled state of the frames that say why they are greyed out.
class AvailabilityWatch {
 public:
  AvailabilityWatch(const FormDescription& form, const FormView& view);
  // The sentence for what changed since the last call (or since the watch
  // began); empty when nothing did. A frame greyed out and made usable again
  // in between has not changed.
  std::string changes();

 private:
  const FormDescription& form_;
  const FormView& view_;
  std::vector<std::size_t> frames_;
  std::vector<bool> enabled_;
};

}  // namespace forms
