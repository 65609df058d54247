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
// - The form is the description the test gives, built by the forms runtime
//   (toolkit/form_runtime.h) as every toolkit builds it: the same bindings,
//   option runs, references, checks and run-time errors as on Qt and Win32.
//   Its controls start in their described state; setControls() and
//   setControlNames() replace them (references given out before name the
//   controls of the new form). failNext() makes the next call of a named
//   operation fail with any number, for the platform failures (error 75 of
//   SetImeMode, 27 of PickColor, ...).
//
// - Answers come from queues the test fills: InputText answers (a text or the
//   cancel marker), PickColor answers (accept with a colour, or cancel),
//   ShowMessage results (0, OK, when none is queued). A user action (click(),
//   closeWindow(), typeBreak()) happens at once, as on the real form: the
//   event it raises is queued for WaitEvents when a procedure serves it;
//   whenWaiting() keeps one for the next WaitEvents that finds nothing
//   pending. An InputText or PickColor call with nothing left to answer, or a
//   WaitEvents with nothing left to happen, throws ScriptExhausted, so a
//   procedure that keeps prompting ends the test instead of looping forever.
//
// - GetCheck returns the check box's state (1 also for a selected option
//   button) and SelectedOption the selected option button of the named
//   control's run, both from the controls' state (setCheck(), select(),
//   clearSelection(), click()). The procedures' own calls change
//   the table as the real form would: SetEnabled the enabled state, SetText the
//   caption, SetImeMode the input-method mode, ClipboardSetText the clipboard.
//
// - The end of a run (EndProgram, a run-time error or break reported from
//   WaitEvents, the window closed) throws ProgramEnded{status}, so nothing
//   after it runs; the toolkit's own boxes are kept in ownBoxes().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"
#include "toolkit/form_runtime.h"

namespace support {

using forms::ControlRef;
using forms::FieldKind;
using forms::FormRef;
using forms::Where;
using text::Text;

// Thrown at the end of a run. Deliberately not a std::exception, so that no
// handler for faults in the code under test can take it for one.
struct ProgramEnded {
  int status;
};

// Thrown when the code under test asks for an answer the script does not
// have; not a std::exception either, so that it ends the test even from
// inside a delivered procedure.
class ScriptExhausted {
 public:
  explicit ScriptExhausted(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept { return what_.c_str(); }

 private:
  std::string what_;
};

// OpenDocument's arguments exactly as they were passed.
struct DocumentRequest {
  Text file, parameters;
  int show = 0, wait = 0;
  Text verb, directory;
  int hotKey = 0;
};

class ScriptedToolkit : public forms::FormRuntime {
 public:
  // The reference the tests pass to event procedures (the null reference
  // designates the same form).
  static constexpr FormRef kMainForm{forms::kFormHandle};

  // The form of `description`, with the procedures the test gives.
  explicit ScriptedToolkit(const forms::FormDescription& description,
                           forms::ProcedureTable procedures = {});

  // Replace the form's controls (their names must outlive the toolkit, as a
  // description's do).
  void setControls(std::vector<forms::ControlDescription> controls);
  // A form of plain controls, all enabled, no groups.
  void setControlNames(const std::vector<std::string>& names);
  std::span<const forms::ControlDescription> controls() const { return description().controls; }
  // As newly made: the first form in its start-up state, no script, no record.
  void reset();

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
  // What the user does while the next WaitEvents waits with nothing pending.
  void whenWaiting(std::function<void()> action);
  // The next call of `operation` (its name, e.g. "SetImeMode") is recorded and
  // then raises run-time error `number`.
  void failNext(std::string_view operation, int number);

  std::size_t remainingInputs() const { return inputs_.size(); }
  std::size_t remainingColours() const { return colours_.size(); }
  std::size_t remainingActions() const { return actions_.size(); }

  // --- The user --------------------------------------------------------------
  // A click on the named control, as the real form takes it: nothing on a
  // disabled control; an option button is selected in its run and a check box
  // toggled before the event (_ON; _CLICK for a static text) is raised.
  void click(std::string_view name);
  // The user closes the window.
  void closeWindow() { closed_ = true; }
  // Ctrl+C typed on the form.
  void typeBreak() { requestBreak(); }
  // The hint (UTF-8) the last prompt opened with: why it was asked again.
  const std::string& lastOpeningHint() const { return lastOpeningHint_; }
  // The toolkit's own boxes so far, "caption|message" in UTF-8.
  const std::vector<std::string>& ownBoxes() const { return ownBoxes_; }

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

  // --- forms::Toolkit: recorded, then as every toolkit ------------------------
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
  bool createWindow(const forms::FormDescription& description) override;
  bool windowExists() const override { return !closed_; }
  bool pumpMessages(bool wait, bool& quit) override;
  void enableControl(std::size_t index, bool enabled) override;
  bool setControlCaption(std::size_t index, const Text& caption) override;
  int checkState(std::size_t index) const override { return controls_[index].state; }
  PromptAnswer runPrompt(const Text& title, const Text& prompt, const Text& initial, FieldKind kind,
                         const std::string& openingHint) override;
  ColourAnswer runColourChooser() override;
  bool setInputMethodMode(int mode) override;
  int showBox(const Text& caption, const Text& message, int buttonsCode, int iconCode) override;
  void showOwnBox(const std::string& caption, const std::string& message, int iconCode) override;
  void showFaultBox(const std::string& caption, const std::string& message) override;
  void clearClipboard() override { clipboard_ = Text(); }
  int setClipboardText(const Text& t) override;
  int openDocument(const Text& file, const Text& parameters, int show, int wait, const Text& verb,
                   const Text& directory, int hotKey) override;
  void closeWindows() override { closed_ = true; }
  [[noreturn]] void exitProcess(int status) override { throw ProgramEnded{status}; }

 private:
  struct Control {
    bool enabled = true;
    int state = 0;  // option button: 1 selected; check box: 0, 1 or 2
    Text caption;
  };

  void record(std::string line, std::string_view operation, Where where);
  // The control a reference names, for the record ("#n" when none).
  std::string nameOf(ControlRef control) const;
  // Index of a control by a test's name; std::out_of_range when unknown.
  std::size_t byTestName(std::string_view name) const;
  void reopen(std::vector<forms::ControlDescription> controls);

  forms::FormDescription first_;
  forms::WindowDescription window_;
  forms::ProcedureTable procedures_;
  std::vector<forms::ControlDescription> descriptions_;
  std::deque<std::string> names_;  // the names setControlNames gave
  std::vector<Control> controls_;
  bool closed_ = false;
  std::vector<std::string> calls_;
  std::vector<std::string> ownBoxes_;
  std::string lastOpeningHint_;
  std::deque<Text> inputs_;
  std::deque<std::optional<std::uint32_t>> colours_;
  std::deque<int> messageResults_;
  std::deque<std::function<void()>> actions_;
  std::map<std::string, std::deque<int>, std::less<>> failures_;
  std::vector<DocumentRequest> documents_;
  Text clipboard_;
  int imeMode_ = 0;
};

}  // namespace support
