// SPDX-License-Identifier: MIT
// The forms toolkit: the operations through which the program's event
// procedures reach the window, the dialogs and the desktop's services.
//
//   form description --build--> window and controls
//   user action --raise--> pending queue --WaitEvents--> event procedure
//   event procedure --operations below--> window, dialogs, clipboard, browser
//
// `Toolkit` is the interface. FormRuntime (form_runtime.h) implements it once
// for every toolkit; QtToolkit (src/qt) and Win32Toolkit (src/win32) add the
// window system, the tests' ScriptedToolkit (tests/support) scripted answers.
// This header includes no widget header, so the tag builder links nothing of
// a toolkit.
//
// Conventions: truth values are -1 (true) and 0 (false); every failure of an
// operation is a run-time error, thrown as forms::RuntimeError with the number
// and the caller's source position, and reported by the toolkit, which then
// ends the run. Procedures never catch it.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>

#include "text/text.h"
#include "toolkit/prompt_rules.h"
#include "toolkit/runtime_error.h"

namespace forms {

using text::Text;
using Where = std::source_location;

// A reference to a form. The null reference (handle 0) stands for the main form.
struct FormRef {
  std::uint32_t handle = 0;
  friend bool operator==(FormRef, FormRef) = default;
};

// A reference to a control, as FindControl returns it.
struct ControlRef {
  std::uint32_t handle = 0;
  friend bool operator==(ControlRef, ControlRef) = default;
};

// The dialog's answer when the user cancels an InputText prompt: the one-byte
// text of code 27.
inline Text cancelMarker() { return text::charText(27); }

// ShowMessage buttons, icons and results.
namespace buttons {
inline constexpr int kOk = 0, kOkCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3, kYesNo = 4,
                     kRetryCancel = 5;
}
namespace icons {
inline constexpr int kError = 0, kQuestion = 1, kWarning = 2, kInformation = 3, kNone = 4;
}
namespace results {
inline constexpr int kOk = 0, kCancel = 1, kAbort = 2, kRetry = 3, kIgnore = 4, kYes = 5, kNo = 6;
}

// Input-method modes for SetImeMode.
namespace ime {
inline constexpr int kOpen = 1;    // Japanese input in the next prompt's field
inline constexpr int kClosed = 2;  // direct single-byte entry
}  // namespace ime

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Delivers one pending event to its procedure, waiting for one if none is
  // pending; ends the run when the main form is gone or a break was typed.
  virtual void WaitEvents(FormRef form, Where where = Where::current()) = 0;
  // Ends the run at once with that exit status. Never returns.
  [[noreturn]] virtual void EndProgram(int status, Where where = Where::current()) = 0;

  // The named control: 1 to 21 characters, letter case ignored.
  virtual ControlRef FindControl(FormRef form, const Text& name,
                                 Where where = Where::current()) = 0;
  // state -1 enables, 0 greys out; anything else is error 5.
  virtual void SetEnabled(ControlRef control, int state, Where where = Where::current()) = 0;
  virtual void SetText(ControlRef control, const Text& caption, Where where = Where::current()) = 0;
  // 0, 1 or 2 for the named check box; 1 is checked.
  virtual int GetCheck(FormRef form, const Text& name, Where where = Where::current()) = 0;
  // The name (as the description spells it) of the selected option button in
  // the group of the named control, or the empty text.
  virtual Text SelectedOption(FormRef form, const Text& name, Where where = Where::current()) = 0;

  // A modal one-line prompt; the field, or cancelMarker(). The field takes
  // what prompt_field.h lets in for `kind`: FieldKind::Address for an answer
  // that goes into an attribute.
  virtual Text InputText(FormRef form, const Text& title, const Text& prompt, const Text& initial,
                         FieldKind kind = FieldKind::Text, Where where = Where::current()) = 0;
  // The colour chooser: -1 with `colour` set (red in the low byte), or 0 with
  // `colour` unchanged.
  virtual int PickColor(FormRef form, std::uint32_t& colour, Where where = Where::current()) = 0;
  // ime::kOpen or ime::kClosed, for the fields of the prompts that follow.
  virtual void SetImeMode(FormRef form, int mode, Where where = Where::current()) = 0;
  virtual int ShowMessage(FormRef form, const Text& caption, const Text& message, int buttonsCode,
                          int iconCode, Where where = Where::current()) = 0;

  // Plain text on the desktop's clipboard. A clipboard that cannot be had is
  // passed over silently.
  virtual void ClipboardClear(Where where = Where::current()) = 0;
  virtual void ClipboardSetText(const Text& t, Where where = Where::current()) = 0;

  // Hands an address to the desktop's handler for it.
  virtual void OpenDocument(const Text& file, const Text& parameters, int show, int wait,
                            const Text& verb, const Text& directory, int hotKey,
                            Where where = Where::current()) = 0;
};

// An event procedure, as the form's bindings call it.
using Procedure = std::function<void(FormRef form)>;

}  // namespace forms
