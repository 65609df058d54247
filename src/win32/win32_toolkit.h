// SPDX-License-Identifier: MIT
// The forms toolkit on Win32 (user32, gdi32, comdlg32, imm32, shell32): one
// main form, its pending events, the dialogs and the system's services, and
// the four ways a run ends. It shares the event table and the pending queue
// (toolkit/event_queue.h) and every rule of toolkit/ with the Qt toolkit.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/control_references.h"
#include "toolkit/event_queue.h"
#include "toolkit/form_description.h"
#include "toolkit/prompt_history.h"
#include "toolkit/toolkit.h"
#include "win32/color_chooser.h"

namespace forms::win32 {

class FormWindow;

class Win32Toolkit final : public Toolkit {
 public:
  // `programName` captions the toolkit's own boxes, followed by ".EXE".
  explicit Win32Toolkit(std::string programName);
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  // Builds the main form from its description and binds the procedures that
  // exist for its event names. False when the form cannot be made.
  bool openMainForm(const FormDescription& description, ProcedureTable procedures);
  // Shows the main form in the show state the launcher asked for.
  void showMainForm(int showCommand);
  FormWindow* mainForm() const { return form_.get(); }
  FormRef mainFormRef() const { return FormRef{kFormHandle}; }

  // Runs the start-up code, which waits for events forever; reports the
  // run-time errors it meets. Never returns.
  [[noreturn]] void run(const std::function<void()>& startUp);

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
  HWND dialogOwner() const;
  bool mainFormExists() const;
  // Takes and hands on one system message; false when there was none.
  bool pumpOne(bool& quit);
  void raiseEvent(std::size_t control, EventKind kind);
  void deliver(const PendingEvent& event);
  [[noreturn]] void reportRuntimeError(const RuntimeError& error);
  [[noreturn]] void reportFault();
  [[noreturn]] void interrupt(Where where);
  [[noreturn]] void endRun(int status);
  std::wstring boxCaption() const;

  std::string programName_;
  std::unique_ptr<FormWindow> form_;
  ProcedureTable procedures_;
  std::vector<Bindings> bindings_;
  EventQueue queue_;
  bool breakRequested_ = false;
  int exitStatus_ = 0;
  int imeMode_ = 0;  // 0: as the system has it
  ColorChooser colorChooser_;
  PromptHistory prompts_;
};

}  // namespace forms::win32
