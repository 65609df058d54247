// SPDX-License-Identifier: MIT
// The forms toolkit on Qt 6 Widgets: one main form, its pending events, the
// dialogs and the desktop's services, and the four ways a run ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linux/clipboard.h"
#include "linux/input_method.h"
#include "qt/color_chooser.h"
#include "toolkit/control_references.h"
#include "toolkit/event_queue.h"
#include "toolkit/form_description.h"
#include "toolkit/prompt_history.h"
#include "toolkit/run_messages.h"
#include "toolkit/toolkit.h"

class QString;
class QWidget;

namespace forms {

class DestroyedWindowWatch;
class FormWindow;

class QtToolkit final : public Toolkit {
 public:
  // `programName` captions the toolkit's own boxes, followed by ".EXE".
  explicit QtToolkit(std::string programName);
  ~QtToolkit() override;
  QtToolkit(const QtToolkit&) = delete;
  QtToolkit& operator=(const QtToolkit&) = delete;

  // Builds the main form from its description and binds the procedures that
  // exist for its event names. False when the description cannot make a form.
  bool openMainForm(const FormDescription& description, ProcedureTable procedures);
  // Shows the main form and gives the window itself the focus.
  void showMainForm();
  FormWindow* mainForm() const { return form_.get(); }
  // The reference that event procedures receive for the main form.
  FormRef mainFormRef() const { return FormRef{kFormHandle}; }

  // Runs the start-up code, which waits for events forever; reports the
  // run-time errors it meets. Never returns.
  [[noreturn]] void run(const std::function<void()>& startUp);

  // What finally ends the process (tests replace it; it must not return).
  void setProcessExit(std::function<void(int status)> exitProcess) {
    exitProcess_ = std::move(exitProcess);
  }
  std::size_t pendingEvents() const { return queue_.size(); }
  bool breakRequested() const { return breakRequested_; }

  void WaitEvents(FormRef form, Where where = Where::current()) override;
  [[noreturn]] void EndProgram(int status, Where where = Where::current()) override;
  ControlRef FindControl(FormRef form, const Text& name, Where where = Where::current()) override;
  void SetEnabled(ControlRef control, int state, Where where = Where::current()) override;
  void SetText(ControlRef control, const Text& caption, Where where = Where::current()) override;
  int GetCheck(FormRef form, const Text& name, Where where = Where::current()) override;
  Text SelectedOption(FormRef form, const Text& name, Where where = Where::current()) override;
  Text InputText(FormRef form, const Text& title, const Text& prompt, const Text& initial,
                 FieldKind kind = FieldKind::Text, Where where = Where::current()) override;
  int PickColor(FormRef form, std::uint32_t& colour, Where where = Where::current()) override;
  void SetImeMode(FormRef form, int mode, Where where = Where::current()) override;
  int ShowMessage(FormRef form, const Text& caption, const Text& message, int buttonsCode,
                  int iconCode, Where where = Where::current()) override;
  void ClipboardClear(Where where = Where::current()) override;
  void ClipboardSetText(const Text& t, Where where = Where::current()) override;
  void OpenDocument(const Text& file, const Text& parameters, int show, int wait, const Text& verb,
                    const Text& directory, int hotKey, Where where = Where::current()) override;

 private:
  FormWindow* resolveForm(FormRef form, Where where) const;
  std::size_t resolveControl(ControlRef control, Where where) const;
  std::size_t findByName(FormRef form, const Text& name, Where where) const;
  QWidget* dialogOwner() const;
  bool mainFormExists() const;
  bool mainWindowDestroyed() const;
  void raiseEvent(std::size_t control, EventKind kind);
  void deliver(const PendingEvent& event);
  [[noreturn]] void reportRuntimeError(const RuntimeError& error);
  [[noreturn]] void reportFault();
  [[noreturn]] void interrupt(Where where);
  [[noreturn]] void endRun(int status);

  std::string programName_;
  std::unique_ptr<FormWindow> form_;
  std::unique_ptr<DestroyedWindowWatch> destroyedWatch_;
  ProcedureTable procedures_;
  std::vector<Bindings> bindings_;
  EventQueue queue_;
  bool breakRequested_ = false;
  int exitStatus_ = 0;
  desktop::Clipboard clipboard_;
  ColorChooser colorChooser_;
  PromptHistory prompts_;
  desktop::InputMethodControl inputMethod_;
  std::function<void(int)> exitProcess_;
};

// The texts of the toolkit's own boxes.
QString runtimeErrorMessage(const RuntimeError& error);
QString breakMessage(const Where& where);

}  // namespace forms
