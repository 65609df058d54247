// SPDX-License-Identifier: MIT
// The window of a form, built once from its description, and the controls on
// it. It turns user actions into raised events and keeps the form's own rules:
// option groups, drawing order, the keyboard and the focus. It is placed where
// the description says, kept within the screen (toolkit/window_placement.h), and
// presented to assistive technology in the form's order (form_accessibility.h),
// its client area carrying the focus while the window itself has it
// (client_area.h).
#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/event_queue.h"
#include "toolkit/form_description.h"
#include "toolkit/option_runs.h"

class QAbstractButton;
class QButtonGroup;
class QMargins;

namespace forms {

class ClientArea;
class FormSpeech;

class FormWindow : public QWidget {
 public:
  using RaiseEvent = std::function<void(std::size_t control, EventKind kind)>;

  FormWindow(const FormDescription& description, RaiseEvent raise);
  ~FormWindow() override;

  std::size_t controlCount() const { return controls_.size(); }
  QWidget* control(std::size_t index) const { return controls_[index]; }
  const ControlDescription& descriptionOf(std::size_t index) const {
    return description_.controls[index];
  }
  const WindowDescription& windowDescription() const { return description_.window; }
  const FormDescription& description() const { return description_; }
  // What the window tells a screen reader (form_speech.h); null while the
  // form is being built.
  const FormSpeech* speech() const { return speech_; }
  // What holds the accessibility focus while the window itself has the
  // keyboard focus (client_area.h).
  ClientArea* clientArea() const { return clientArea_; }
  // The index of a control of this form.
  std::optional<std::size_t> indexOf(const QWidget* control) const;
  // The frame that the control lies inside (enclosing_frames.h).
  std::optional<std::size_t> enclosingFrame(std::size_t index) const { return frames_[index]; }
  // Which events the program serves with a procedure; none until it is set.
  using Serves = std::function<bool(std::size_t control, EventKind kind)>;
  void setServes(Serves serves) { serves_ = std::move(serves); }
  bool serves(std::size_t index, EventKind kind) const { return serves_ && serves_(index, kind); }
  // The control of that name, letter case ignored.
  std::optional<std::size_t> find(std::string_view name) const;

  // 1 for a ticked check box or selected option button, else 0.
  int checkState(std::size_t index) const;
  void setCaption(std::size_t index, const QString& caption);
  QString caption(std::size_t index) const;

  // Ctrl+C typed while the window itself has the focus.
  void setOnBreak(std::function<void()> onBreak) { onBreak_ = std::move(onBreak); }
  // True once the user has closed the window.
  bool closedByUser() const { return closed_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  QWidget* createControl(std::size_t index, const ControlDescription& d, qreal dpi);
  void buildOptionGroups();
  void applyWindowProperties();
  // Puts the window at its described place, kept within the screen, for a
  // frame of these margins round the client area.
  void placeOnScreen(const QMargins& frame);

  FormDescription description_;
  std::vector<std::optional<std::size_t>> frames_;
  RaiseEvent raise_;
  Serves serves_;
  std::vector<QWidget*> controls_;
  OptionRuns runs_;  // the run each control belongs to
  std::vector<QButtonGroup*> optionGroups_;
  std::function<void()> onBreak_;
  bool closed_ = false;
  QSize fullSize_;  // the client area the description asks for
  bool placedInItsFrame_ = false;
  ClientArea* clientArea_ = nullptr;
  FormSpeech* speech_ = nullptr;
};

}  // namespace forms
