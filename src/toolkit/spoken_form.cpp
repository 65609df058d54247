// SPDX-License-Identifier: MIT
#include "toolkit/spoken_form.h"

namespace forms {
namespace {

std::optional<std::size_t> noted(const FormDescription& form, WindowNote note) {
  // The first control with the note wins; later ones carrying the same note are ignored.
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    if (form.controls[i].windowNote == note) return i;
  }
  return std::nullopt;
}

void addSentence(std::string& out, std::string_view sentence, const SpokenTexts& texts) {
  // Without this, an empty text would still add a lone sentence end.
  if (sentence.empty()) return;
  out += sentence;
  out += texts.sentenceEnd;
}

std::string list(const std::string& lead, const std::vector<std::string>& names,
                 const SpokenTexts& texts) {
  std::string out = lead;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Separators go only between names, so a single name follows the lead directly.
    if (i > 0) out += texts.separator;
    out += names[i];
  }
  out += texts.sentenceEnd;
  return out;
}

}  // namespace

std::string windowDescription(const FormDescription& form, const FormView& view,
                              std::string_view news) {
  const SpokenTexts& texts = form.window.spoken;
  const std::optional<std::size_t> finish = noted(form, WindowNote::Finish);
  // A form with no finishing button counts as not ready, so it gets the beforeFinish sentence.
  const bool ready = finish && view.isEnabled(*finish);
  std::string out;
  if (!ready) addSentence(out, texts.beforeFinish, texts);
  // The status line names the work under way once a procedure has set it.
  const std::optional<std::size_t> status = noted(form, WindowNote::Status);
  if (ready && status) {
    const std::string caption = view.captionOf(*status);
    // A caption still equal to the description's is the initial one and names no work, so it is
    // not spoken.
    if (caption != form.controls[*status].caption) addSentence(out, caption, texts);
  }
  // Appended as it is: the text from AvailabilityWatch::changes already carries its sentence ends,
  // and addSentence would double the last one.
  out += news;
  if (const auto instruction = noted(form, WindowNote::Instruction)) {
    addSentence(out, view.captionOf(*instruction), texts);
  }
  if (ready) addSentence(out, texts.finish, texts);
  return out;
}

std::string_view unavailableNote(const FormDescription& form, const FormView& view,
                                 std::size_t control) {
  // The view refers to the description's own text, so it must not outlive the form description.
  return view.isEnabled(control) ? std::string_view() : form.controls[control].unavailableNote;
}

// Both arguments are kept as references, so the form and the view must outlive the watch.
AvailabilityWatch::AvailabilityWatch(const FormDescription& form, const FormView& view)
    : form_(form), view_(view) {
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const ControlDescription& c = form.controls[i];
    // Frames without a note are not followed, so their changes are never announced.
    if (c.kind == ControlKind::GroupFrame && !c.unavailableNote.empty()) {
      frames_.push_back(i);
      // Pushed together with the index, so enabled_[k] belongs to frames_[k]; this first reading
      // is the baseline for changes().
      enabled_.push_back(view.isEnabled(i));
    }
  }
}

std::string AvailabilityWatch::changes() {
  std::vector<std::string> off, on;
  for (std::size_t k = 0; k < frames_.size(); ++k) {
    const bool now = view_.isEnabled(frames_[k]);
    if (now == enabled_[k]) continue;
    // Storing the new state here keeps the next call from reporting the same change again.
    enabled_[k] = now;
    (now ? on : off).push_back(view_.captionOf(frames_[k]));
  }
  const SpokenTexts& texts = form_.window.spoken;
  std::string out;
  // Frames greyed out come before those usable again; each list ends its own sentence, so the two
  // can simply be joined.
  if (!off.empty()) out += list(std::string(texts.becameUnavailable), off, texts);
  if (!on.empty()) out += list(std::string(texts.becameAvailable), on, texts);
  return out;
}

}  // namespace forms
