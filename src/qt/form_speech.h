// SPDX-License-Identifier: MIT
// What the form's window tells a screen reader beyond names and states
// (toolkit/spoken_form.h), kept current as procedures change the form.
//
//   enabled state or caption changed --> (once the event loop comes back)
//       description events for the window and the controls whose reason to
//       be greyed out came or went, then, while the window is the active
//       one, the announcement of the frames that became unavailable or
//       available again
//   window becomes active again (after a dialog) --> what changed meanwhile
//       is part of the window's description until the window is left or
//       reached again by Tab (from Qt 6.8, its going raises no description
//       event)
//   accessibility comes up while the window is already the active one (the
//       bridge connects to its bus after the window manager gave the focus,
//       as on a busy machine) --> the activation and the focus are told
//       again, once the bridge is ready: the ones sent before were lost
//   the program becomes the active one with the focus on the window itself
//       --> (Qt 6.8 and later) the window's description is announced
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
  // Tells what the window says when the program has just become active.
  void greet();

  FormWindow* form_;
  AvailabilityWatch watch_;
  std::vector<bool> enabled_;
  std::string news_;  // what changed while the window was not active
  QString toldDescription_;
  QString unsaid_;  // a description that changes without an event
  bool queued_ = false;
};

}  // namespace forms
