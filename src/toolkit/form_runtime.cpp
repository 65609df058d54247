// SPDX-License-Identifier: MIT
#include "toolkit/form_runtime.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "text/cp932.h"
#include "toolkit/program.h"
#include "toolkit/prompt_rules.h"
#include "toolkit/run_messages.h"

namespace forms {
namespace {

// The number of kinds of ShowMessage's buttons and icons (toolkit.h).
constexpr int kButtonSets = 6, kIcons = 5;
// The exit status of a fault that escaped every procedure.
constexpr int kInternalFault = 70;

// Accepts both slash styles. Without a slash, find_last_of gives npos, and npos + 1 wraps to 0,
// which keeps the whole name.
std::string sourceUnitOf(const Where& where) {
  const std::string file = where.file_name();
  return file.substr(file.find_last_of("/\\") + 1);
}

}  // namespace

FormRuntime::FormRuntime(std::string programName) : programName_(std::move(programName)) {}

FormRuntime::~FormRuntime() = default;

bool FormRuntime::openMainForm(const FormDescription& description, ProcedureTable procedures) {
  // Stored first, because bindingsOf filters the event names against this table.
  procedures_ = std::move(procedures);
  std::optional<std::vector<Bindings>> bindings = bindingsOf(description, procedures_);
  if (!bindings) return false;
  bindings_ = *std::move(bindings);
  // The copy holds only a span of the controls, so the array behind it must outlive its use here.
  description_ = description;
  runs_ = OptionRuns(description_.controls);
  queue_ = EventQueue();
  breakRequested_ = false;
  // The window comes last: bindings, procedures and queue are ready, so an event raised during its
  // creation can already be queued.
  formOpen_ = createWindow(description_);
  return formOpen_;
}

int FormRuntime::reportNoWindow() {
  showOwnBox(boxCaption(), "ウィンドウをオープンできません", icons::kError);
  return kNoWindowStatus;
}

// --- Events -------------------------------------------------------------------

bool FormRuntime::serves(std::size_t index, EventKind kind) const {
  // An index past the bindings counts as not served, which keeps raiseEvent from queuing an event
  // that deliver could not index.
  return index < bindings_.size() && bindings_[index].procedureFor(kind, procedures_).has_value();
}

void FormRuntime::raiseEvent(std::size_t index, EventKind kind) {
  // Only events that a procedure serves are queued; 64 at the most.
  if (!serves(index, kind)) return;
  queue_.push(PendingEvent{mainFormRef(), index, kind});
}

// Control does not come back to the caller: a normal return from startUp reaches endRun, and both
// handlers leave the process themselves.
void FormRuntime::run(const std::function<void()>& startUp) {
  try {
    startUp();
  } catch (const RuntimeError& e) {
    reportRuntimeError(e);
  } catch (const std::exception&) {
    reportFault();
  }
  endRun();
}

// Delivers at most one event per call. One already queued is taken without pumping messages;
// otherwise messages are pumped until an event, a break or the end of the form or program turns
// up.
void FormRuntime::WaitEvents(FormRef form, Where where) {
  checkForm(form, where);
  if (auto event = queue_.takeOldest()) {
    deliver(*event);
    return;
  }
  // Block only when the last look found nothing to act on, so that an idle
  // form costs no processor time.
  for (bool wait = false;;) {
    bool quit = false;
    const bool handled = pumpMessages(wait, quit);
    if (quit) {
      // A quit while the form still exists returns to the caller with nothing delivered.
      if (mainFormExists()) return;
      endRun();
    }
    // Pumping may have closed the form. Testing this before takeOldest keeps events left in the
    // queue from reaching procedures of a closed form.
    if (!mainFormExists()) endRun();
    // A break goes ahead of queued events, so a full queue does not delay it.
    if (breakRequested_) interrupt(where);
    if (auto event = queue_.takeOldest()) {
      deliver(*event);
      if (!mainFormExists()) endRun();
      return;
    }
    wait = !handled;
  }
}

void FormRuntime::deliver(const PendingEvent& event) {
  const auto name = bindings_[event.control].procedureFor(event.kind, procedures_);
  if (!name) return;
  // The find succeeds because procedureFor gives only names in this table: bound names were
  // filtered against it, and the default name is checked on each lookup.
  const Procedure& procedure = procedures_.find(*name)->second;
  prompts_.forget();  // the next procedure asks for itself
  // Both handlers end the process, so these exceptions do not pass through WaitEvents into the
  // procedure that called it.
  try {
    procedure(event.form);
  } catch (const RuntimeError& e) {
    reportRuntimeError(e);
  } catch (const std::exception&) {
    reportFault();
  }
}

// --- The ends of a run ------------------------------------------------------------

void FormRuntime::reportRuntimeError(const RuntimeError& e) {
  // Also for a debugger, which cannot read the box: one line in ASCII, as
  // source file names are.
  noteRuntimeError(boxCaption() + ": run-time error " + std::to_string(e.number) + " at " +
                   sourceUnitOf(e.where) + ":" + std::to_string(e.where.line()) + "\n");
  showOwnBox(boxCaption(), runtimeErrorText(e), icons::kWarning);
  endRun();
}

void FormRuntime::reportFault() {
  // Nothing tells where a fault that escaped a procedure arose.
  showFaultBox(formOpen_ ? std::string(description_.window.caption) : programName_, faultText());
  // Goes straight to the exit, without closeWindows, and with its own status instead of
  // exitStatus_.
  exitWith(kInternalFault);
}

void FormRuntime::interrupt(Where where) {
  showOwnBox(boxCaption(), breakText(where), icons::kWarning);
  endRun();
}

void FormRuntime::EndProgram(int status, Where) {
  // Keeps the low 16 bits: -1 becomes 65535 and 65536 becomes 0.
  exitStatus_ = status & 0xFFFF;
  endRun();
}

// The common end of a run: windows are closed first, then the process leaves with the status
// EndProgram stored, or the initial one if it was not called.
void FormRuntime::endRun() {
  closeWindows();
  exitWith(exitStatus_);
}

void FormRuntime::exitWith(int status) {
  // A processExit_ that is set replaces exitProcess. Callers rely on neither returning, as
  // WaitEvents would otherwise go on with a closed form.
  if (processExit_) {
    processExit_(status);
    std::abort();  // processExit_ never returns
  }
  exitProcess(status);
  std::abort();  // exitProcess never returns
}

// --- References and names -----------------------------------------------------------

void FormRuntime::checkForm(FormRef form, Where where) const {
  checkFormReference(form, controlCount(), mainFormExists(), where);
}

std::size_t FormRuntime::resolveControl(ControlRef control, Where where) const {
  // Without a main form the count is taken as 0, so any handle raises kNoSuchForm even though the
  // description is still stored.
  return controlIndex(control, mainFormExists() ? controlCount() : 0, where);
}

std::size_t FormRuntime::findByName(FormRef form, const Text& name, Where where) const {
  // The form is checked before the name, so with both wrong the form's error is raised.
  checkForm(form, where);
  return namedControl(description_.controls, name.bytes(), where);
}

// --- Operations -------------------------------------------------------------------

ControlRef FormRuntime::FindControl(FormRef form, const Text& name, Where where) {
  return controlReference(findByName(form, name, where));
}

void FormRuntime::SetEnabled(ControlRef control, int state, Where where) {
  const std::size_t index = resolveControl(control, where);
  // On is -1 and off is 0; a state of 1 is refused.
  if (state != -1 && state != 0) raise(error::kInvalidArgument, where);
  enableControl(index, state == -1);
}

void FormRuntime::SetText(ControlRef control, const Text& caption, Where where) {
  const std::size_t index = resolveControl(control, where);
  if (!setControlCaption(index, caption)) raise(error::kInvalidArgument, where);
}

int FormRuntime::GetCheck(FormRef form, const Text& name, Where where) {
  const std::size_t index = findByName(form, name, where);
  const ControlKind kind = description_.controls[index].kind;
  // Other kinds of control answer 0 without a look at the window, while an unknown name has
  // already raised in findByName.
  if (kind != ControlKind::CheckBox && kind != ControlKind::OptionButton) return 0;
  return checkState(index);
}

Text FormRuntime::SelectedOption(FormRef form, const Text& name, Where where) {
  const std::size_t index = findByName(form, name, where);
  bool hasOptions = false;
  const auto isChecked = [this](std::size_t i) { return checkState(i) == 1; };
  const auto selected = runs_.selectedIn(index, isChecked, hasOptions);
  // Tells two empty results apart: no options to choose from is an error, options with none
  // selected give the empty text.
  if (!hasOptions) raise(error::kInvalidArgument, where);
  if (!selected) return {};
  return Text::fromBytes(std::string(description_.controls[*selected].name));
}

Text FormRuntime::InputText(FormRef form, const Text& title, const Text& prompt,
                            const Text& initial, FieldKind kind, Where where) {
  checkForm(form, where);
  // All three texts are checked before the prompt opens, so one over the limit raises with nothing
  // shown.
  for (const Text* t : {&title, &prompt, &initial}) {
    if (!fitsPromptLimit(*t)) raise(error::kInvalidArgument, where);
  }
  // State in prompts_ runs from one prompt to the next: hintFor is asked before opening, closed
  // records the outcome, and forget is called when another dialog or procedure comes between.
  PromptAnswer answer =
      runPrompt(title, prompt, initial, kind, prompts_.hintFor(title, prompt, initial));
  if (answer.error != 0) raise(answer.error, where);
  // Must come before the return, which moves the text out of the answer. A prompt that failed has
  // raised by now and is not recorded.
  prompts_.closed(title, prompt, initial, answer.text);
  return answer.text ? *std::move(answer.text) : cancelMarker();
}

int FormRuntime::PickColor(FormRef form, std::uint32_t& colour, Where where) {
  checkForm(form, where);
  prompts_.forget();  // another dialog came between
  const ColourAnswer answer = runColourChooser();
  if (answer.error != 0) raise(answer.error, where);
  if (!answer.colour) return 0;
  // Written only when a colour was chosen; after a cancel or an error the caller's value stays.
  colour = *answer.colour;
  return -1;
}

void FormRuntime::SetImeMode(FormRef form, int mode, Where where) {
  checkForm(form, where);
  if (mode != ime::kOpen && mode != ime::kClosed) raise(error::kInvalidArgument, where);
  if (!setInputMethodMode(mode)) raise(error::kAccessDenied, where);
}

int FormRuntime::ShowMessage(FormRef form, const Text& caption, const Text& message,
                             int buttonsCode, int iconCode, Where where) {
  checkForm(form, where);
  // Button codes 0 to 5 and icon codes 0 to 4 pass.
  if (buttonsCode < 0 || buttonsCode >= kButtonSets || iconCode < 0 || iconCode >= kIcons) {
    raise(error::kInvalidArgument, where);
  }
  prompts_.forget();
  const int result = showBox(caption, message, buttonsCode, iconCode);
  // showBox reports failure as a negated error number: -5 raises error 5.
  if (result < 0) raise(-result, where);
  return result;
}

void FormRuntime::ClipboardClear(Where) { clearClipboard(); }

void FormRuntime::ClipboardSetText(const Text& t, Where where) {
  int number = 0;
  // Turned into an error number, a failed allocation is raised with the caller's position; left
  // alone, it would end up in reportFault, which has none.
  try {
    number = setClipboardText(t);
  } catch (const std::bad_alloc&) {
    number = error::kOutOfMemory;
  }
  if (number != 0) raise(number, where);
}

void FormRuntime::OpenDocument(const Text& file, const Text& parameters, int show, int wait,
                               const Text& verb, const Text& directory, int hotKey, Where where) {
  // Zero means success; any other result is itself the error number to raise.
  const int number = openDocument(file, parameters, show, wait, verb, directory, hotKey);
  if (number != 0) raise(number, where);
}

}  // namespace forms
