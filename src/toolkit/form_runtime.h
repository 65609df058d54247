// SPDX-License-Identifier: MIT
// The forms runtime: everything a toolkit does that does not touch a window
// system, written once for the Qt, the Win32 and the tests' scripted toolkit.
//
//   openMainForm: bindings (event_queue.h), option runs, then createWindow()
//   user action --raiseEvent--> pending queue (served events only, 64 at most)
//   WaitEvents --pumpMessages()--> deliver the oldest --> event procedure
//   operations --reference and argument checks--> the hooks below
//   InputText --prompt_history.h: asked again?--> runPrompt with its hint
//   EndProgram, the form closed, a run-time error, a break, a fault --> endRun
//
// A toolkit derives from FormRuntime and implements only the protected hooks:
// what touches its window system (pump messages, make and change controls,
// read a check state, run the prompt, the colour chooser and the boxes, the
// clipboard, the document handler, the end of the process). The runtime
// makes every check and raises every run-time error; a hook reports a
// platform's refusal by its return value and never raises.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/control_references.h"
#include "toolkit/event_queue.h"
#include "toolkit/form_description.h"
#include "toolkit/option_runs.h"
#include "toolkit/prompt_history.h"
#include "toolkit/toolkit.h"

namespace forms {

class FormRuntime : public Toolkit {
 public:
  // `programName` captions the toolkit's own boxes, followed by ".EXE".
  explicit FormRuntime(std::string programName);
  ~FormRuntime() override;
  FormRuntime(const FormRuntime&) = delete;
  FormRuntime& operator=(const FormRuntime&) = delete;

  // Binds the procedures that exist for the description's event names, then
  // builds the window. False when the description cannot make a form (a
  // control name outside 1 to 21 characters) or the window system refuses it.
  bool openMainForm(const FormDescription& description, ProcedureTable procedures);
  // The start-up failure: the box "ウィンドウをオープンできません"; returns the exit
  // status for it (kNoWindowStatus of program.h).
  int reportNoWindow();
  // The reference that event procedures receive for the main form.
  FormRef mainFormRef() const { return FormRef{kFormHandle}; }

  // Runs the start-up code, which waits for events forever; reports the
  // run-time errors and faults it meets. Never returns.
  [[noreturn]] void run(const std::function<void()>& startUp);

  // What finally ends the process instead of exitProcess() (tests; it must
  // not return).
  void setProcessExit(std::function<void(int status)> exit) { processExit_ = std::move(exit); }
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

 protected:
  // --- For the toolkits ------------------------------------------------------
  // A user action on control `index`: queued when a procedure serves it.
  void raiseEvent(std::size_t index, EventKind kind);
  // raiseEvent, for a window to call.
  std::function<void(std::size_t index, EventKind kind)> eventRaiser() {
    return [this](std::size_t index, EventKind kind) { raiseEvent(index, kind); };
  }
  // Whether a procedure serves that event of the control.
  bool serves(std::size_t index, EventKind kind) const;
  // Ctrl+C typed on the form itself.
  void requestBreak() { breakRequested_ = true; }
  // The end sequence with the exit status as it stands.
  [[noreturn]] void endRun();
  // The form's description (valid once openMainForm has been called).
  const FormDescription& description() const { return description_; }
  const OptionRuns& optionRuns() const { return runs_; }
  // The main form is built and its window still there.
  bool mainFormExists() const { return formOpen_ && windowExists(); }

  // --- Hooks: what touches the window system -----------------------------------
  // Builds the window and its controls from the description, still hidden.
  virtual bool createWindow(const FormDescription& description) = 0;
  // Whether the window still exists: neither closed by the user nor destroyed.
  virtual bool windowExists() const = 0;
  // Takes the messages the window system has for the program and hands them
  // to their windows, waiting for one first if `wait`. True when it handled
  // a message (a toolkit that cannot tell returns false); `quit` set when the
  // system asked the program to quit.
  virtual bool pumpMessages(bool wait, bool& quit) = 0;
  virtual void enableControl(std::size_t index, bool enabled) = 0;
  // False when the text cannot be shown (not valid in the code page).
  virtual bool setControlCaption(std::size_t index, const Text& caption) = 0;
  // A check box's state (0, 1 or 2) or an option button's (1 selected, else 0).
  virtual int checkState(std::size_t index) const = 0;

  struct PromptAnswer {
    std::optional<Text> text;  // empty: cancelled
    int error = 0;             // the run-time error number when the prompt could not be shown
  };
  // The modal one-line prompt, in the input-method mode setInputMethodMode
  // last set, its field taking what prompt_field.h lets in for `kind`; the
  // three texts passed fitsPromptLimit. `openingHint` (UTF-8) is on the hint
  // line from the start: why the prompt is asked again (prompt_history.h).
  virtual PromptAnswer runPrompt(const Text& title, const Text& prompt, const Text& initial,
                                 FieldKind kind, const std::string& openingHint) = 0;
  struct ColourAnswer {
    std::optional<std::uint32_t> colour;  // empty: cancelled
    int error = 0;
  };
  virtual ColourAnswer runColourChooser() = 0;
  // False when the desktop refuses the input method's mode.
  virtual bool setInputMethodMode(int mode) = 0;
  // ShowMessage's box, with codes already checked: the result code, or a
  // negative run-time error number (-5 for a text that cannot be shown).
  virtual int showBox(const Text& caption, const Text& message, int buttonsCode, int iconCode) = 0;
  // The toolkit's own boxes (run-time error, break, start-up failure), with
  // an OK button, owned by the main form while it is shown. UTF-8 texts.
  virtual void showOwnBox(const std::string& caption, const std::string& message, int iconCode) = 0;
  // The system-modal box of a fault that escaped every procedure.
  virtual void showFaultBox(const std::string& caption, const std::string& message) = 0;
  virtual void clearClipboard() = 0;
  // 0, or the run-time error number.
  virtual int setClipboardText(const Text& t) = 0;
  virtual int openDocument(const Text& file, const Text& parameters, int show, int wait,
                           const Text& verb, const Text& directory, int hotKey) = 0;
  // The end sequence: every window still open closes, the main form last,
  // and what the desktop must keep (the clipboard) is handed over.
  virtual void closeWindows() = 0;
  [[noreturn]] virtual void exitProcess(int status) = 0;
  // One ASCII line about a run-time error, for a debugger.
  virtual void noteRuntimeError(const std::string& line) { (void)line; }

 private:
  void checkForm(FormRef form, Where where) const;
  std::size_t resolveControl(ControlRef control, Where where) const;
  std::size_t findByName(FormRef form, const Text& name, Where where) const;
  std::size_t controlCount() const { return formOpen_ ? description_.controls.size() : 0; }
  void deliver(const PendingEvent& event);
  [[noreturn]] void reportRuntimeError(const RuntimeError& error);
  [[noreturn]] void reportFault();
  [[noreturn]] void interrupt(Where where);
  [[noreturn]] void exitWith(int status);
  std::string boxCaption() const { return programName_ + ".EXE"; }

  std::string programName_;
  FormDescription description_{};
  bool formOpen_ = false;
  ProcedureTable procedures_;
  std::vector<Bindings> bindings_;
  OptionRuns runs_;
  EventQueue queue_;
  PromptHistory prompts_;
  bool breakRequested_ = false;
  int exitStatus_ = 0;
  std::function<void(int)> processExit_;
};

}  // namespace forms
