// SPDX-License-Identifier: MIT
// What the form's window tells a screen reader beyond names and states
// (toolkit/spoken_form.h), kept current as procedures change the form.
//
// The window's words (what to do, the work under way, what changed while a
// dialog was open) are the description of its client area (client_area.h),
// which has the focus while the window itself has it.
//
//   enabled state or caption changed --> (once the event loop comes back)
//       description events for the client area and the controls whose
//       reason to be greyed out came or went, then, while the window is the
//       active one, the announcement of the frames that became unavailable
//       or available again
//   window becomes active again (after a dialog) --> what changed meanwhile
//       is part of the window's words until the window is left or reached
//       again by Tab (from Qt 6.8, its going raises no description event)
//   the window's words change --> a description event (from Qt 6.8 only
//       while the client area has the focus and no dialog is up)
//   accessibility comes up while the window is already the active one (the
//       bridge connects to its bus after the window manager gave the focus,
//       as on a busy machine) --> the activation and the focus are told
//       again, once the bridge is ready: the ones sent before were lost
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/spoken_form.h"

namespace forms {

class FormWindow;

class FormSpeech final : public QObject, public FormView, public QAccessible::ActivationObserver {
 public:
  // After the form's controls have been built.
  explicit FormSpeech(FormWindow* form);
  ~FormSpeech() override;

  QString windowDescription() const;
  // Why the control is greyed out; empty while it is usable.
  QString unavailableNote(std::size_t control) const;
  // A caption changed (enabled states are watched here).
  void captionChanged() { changed(); }

  std::string captionOf(std::size_t control) const override;
  bool isEnabled(std::size_t control) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void accessibilityActiveChanged(bool active) override;

 private:
  void changed();
  void tell();

  FormWindow* form_;
  AvailabilityWatch watch_;
  std::vector<bool> enabled_;
  std::string news_;  // what changed while the window was not active
  QString toldDescription_;
  bool queued_ = false;
};

}  // namespace forms
