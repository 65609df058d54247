// SPDX-License-Identifier: MIT
// A forms::Toolkit for tests: no window, answers from scripts, and a record of
// every call.
//
//   test --queue answers, set up the form--> ScriptedToolkit
//   event procedure --operations--> ScriptedToolkit --one line per call--> calls()
//
// What it does, operation by operation:
//
// - Every call is recorded, in order, as one readable UTF-8 line: the
//   operation's name, a space, then its arguments (texts converted from the
//   Japanese code page, several arguments joined by "|"). A call is recorded
//   before it is checked, so a call that fails is on the record too. Control
//   bytes are shown as \xNN (the cancel marker reads "\x1B"); a text that is
//   not valid CP932 shows every byte above 0x7F as \xNN.
//
//     FindControl BUTTON1                 (the name as passed)
//     SetEnabled BUTTON1 0                (the control's name as the form spells it)
//     SetText TEXT2 文書作成作業
//     GetCheck CHECK1
//     SelectedOption radio1               (the name as passed)
//     InputText 変換前文字列入力|文字列を入力して下さい|
//     InputText ショートカット先のＵＲＬ入力|…|http:// (address)
//     PickColor
//     SetImeMode 1
//     ShowMessage タグ作成完了！|クリッブボードにコーピーされました|0|3
//     ClipboardClear
//     ClipboardSetText <FONT SIZE="3" COLOR="#000000">abc</FONT>
//     OpenDocument http://a.example/[NUL +9 bytes]||8|0|||0
//     WaitEvents
//     EndProgram 0
//
//   OpenDocument's file argument is shown as the operation takes it, up to its
//   first NUL byte; when the text went on past a NUL, "[NUL +n bytes]" follows,
//   n counting the NUL and everything after it. documents() keeps the raw
//   arguments.
//
// - The form: a table of controls (name, kind, group start, enabled, selection
//   or check state). By default it is the main form's 44 controls in their
//   order and start-up state (BUTTON6 greyed out; RADIO5, RADIO10, RADIO18,
//   RADIO20, RADIO22 and RADIO25 selected). setControls()/setControlNames()
//   replace it. Only the null form reference and kMainForm designate the form;
//   any other reference is run-time error 1000.
//
// - Checks like the real toolkit, as forms::RuntimeError:
//     a control name that is empty or longer than 21 characters      5
//     a control name the form does not hold (letter case ignored)    1013
//     a control reference that FindControl did not give              5
//     SetEnabled with a state other than -1 and 0                     5
//     an InputText title, prompt or default over 64 bytes             5
//     SelectedOption on a group that has no option button             5
//     SetImeMode with a mode other than 1 and 2                       5
//   failNext() makes the next call of a named operation fail with any number,
//   for the platform failures (error 75 of SetImeMode, 27 of PickColor, ...).
//
// - Answers come from queues the test fills: InputText answers (a text or the
//   cancel marker), PickColor answers (accept with a colour, or cancel),
//   ShowMessage results (0, OK, when none is queued), events for WaitEvents.
//   An InputText, PickColor or WaitEvents call with nothing left to answer
//   throws ScriptExhausted, so a procedure that keeps prompting ends the test
//   instead of looping forever.
//
// - GetCheck returns the check box's state and SelectedOption the selected
//   option button of the named control's group, both from the control table
//   (setCheck(), select(), clearSelection()). The procedures' own calls change
//   the table as the real form would: SetEnabled the enabled state, SetText the
//   caption, SetImeMode the input-method mode, ClipboardSetText the clipboard.
//
// - EndProgram throws ProgramEnded{status}, so nothing after it runs.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"
#include "toolkit/toolkit.h"

namespace support {

using forms::ControlRef;
using forms::FieldKind;
using forms::FormRef;
using forms::Where;
using text::Text;

// Thrown by EndProgram. Deliberately not a std::exception, so that no handler
// for faults in the code under test can take it for one.
struct ProgramEnded {
  int status;
};

// Thrown when the code under test asks for an answer the script does not have.
class ScriptExhausted : public std::logic_error {
 public:
  explicit ScriptExhausted(const std::string& what) : std::logic_error(what) {}
};

enum class ControlKind { kCommandButton, kOptionButton, kCheckBox, kFrame, kStaticText, kOther };

struct ControlEntry {
  std::string name;  // as the form spells it
  ControlKind kind = ControlKind::kOther;
  bool groupStart = false;
  bool enabled = true;
  int state = 0;  // option button: 1 selected; check box: 0, 1 or 2
};

// OpenDocument's arguments exactly as they were passed.
struct DocumentRequest {
  Text file, parameters;
  int show = 0, wait = 0;
  Text verb, directory;
  int hotKey = 0;
};

class ScriptedToolkit : public forms::Toolkit {
 public:
  // The reference the tests pass to event procedures (the null reference
  // designates the same form).
  static constexpr FormRef kMainForm{1};

  ScriptedToolkit();

  // The main form's 44 controls in their order and start-up state.
  static std::vector<ControlEntry> mainFormControls();
  // Replace the form. References given out before are no longer valid.
  void setControls(std::vector<ControlEntry> controls);
  // A form of plain controls, all enabled, no groups.
  void setControlNames(const std::vector<std::string>& names);

  // --- Scripts -------------------------------------------------------------
  // The next InputText answer: a text, UTF-8 to be converted, or the cancel
  // marker. An answer over 64 bytes or with a control character could not be
  // typed into the field and is refused with std::invalid_argument, as is
  // UTF-8 the code page cannot hold.
  void queueInput(const Text& answer);
  void queueInput(std::string_view utf8);
  void queueInput(std::u8string_view utf8);
  void queueInputCancel();
  // The next PickColor answer: accepted with a colour (red in the low byte),
  // or cancelled.
  void queueColour(std::uint32_t colour);
  void queueColourCancel();
  // The next ShowMessage result; 0 (OK) when none is queued.
  void queueMessageResult(int result);
  // The next event WaitEvents delivers: the procedure is called with kMainForm.
  void queueEvent(forms::Procedure procedure);
  // The next call of `operation` (its name, e.g. "SetImeMode") is recorded and
  // then raises run-time error `number`.
  void failNext(std::string_view operation, int number);

  std::size_t remainingInputs() const { return inputs_.size(); }
  std::size_t remainingColours() const { return colours_.size(); }
  std::size_t remainingEvents() const { return events_.size(); }

  // --- The form's state ----------------------------------------------------
  // Letter case of names is ignored; an unknown name throws std::out_of_range.
  bool isEnabled(std::string_view name) const;
  void setControlEnabled(std::string_view name, bool enabled);
  // Selects an option button and clears the others of its group, as a click does.
  void select(std::string_view name);
  // Clears every option button of the named control's group.
  void clearSelection(std::string_view name);
  // The selected option button of the named control's group, or "".
  std::string selected(std::string_view name) const;
  void setCheck(std::string_view name, int state);
  // The caption SetText last gave the control (empty if none).
  Text caption(std::string_view name) const;
  // The caption as UTF-8 (with the escapes of the call lines).
  std::string captionUtf8(std::string_view name) const;
  // What ClipboardSetText last placed there; empty after ClipboardClear.
  const Text& clipboard() const { return clipboard_; }
  // The last mode SetImeMode set; 0 before the first call.
  int imeMode() const { return imeMode_; }
  const std::vector<DocumentRequest>& documents() const { return documents_; }

  // --- The record ----------------------------------------------------------
  const std::vector<std::string>& calls() const { return calls_; }
  // All lines joined with "\n", for comparisons that print a diff.
  std::string transcript() const;
  void clearCalls() { calls_.clear(); }

  // A Text shown as in the call lines.
  static std::string visible(const Text& t);

  // --- forms::Toolkit ------------------------------------------------------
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
  struct Control {
    ControlEntry entry;
    Text caption;
  };

  void record(std::string line, std::string_view operation, Where where);
  void checkForm(FormRef form, Where where) const;
  // Index of a control by a name passed to the toolkit: errors 5 and 1013.
  std::size_t lookUp(const Text& name, Where where) const;
  std::size_t byHandle(ControlRef control, Where where) const;
  // Index of a control by a test's name; std::out_of_range when unknown.
  std::size_t byTestName(std::string_view name) const;
  std::optional<std::size_t> find(std::string_view name) const;
  // The half-open range of the option group around control `i`.
  std::pair<std::size_t, std::size_t> groupOf(std::size_t i) const;

  std::vector<Control> controls_;
  std::vector<std::string> calls_;
  std::deque<Text> inputs_;
  std::deque<std::optional<std::uint32_t>> colours_;
  std::deque<int> messageResults_;
  std::deque<forms::Procedure> events_;
  std::map<std::string, std::deque<int>, std::less<>> failures_;
  std::vector<DocumentRequest> documents_;
  Text clipboard_;
  int imeMode_ = 0;
};

}  // namespace support
