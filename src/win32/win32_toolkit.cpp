// SPDX-License-Identifier: MIT
#include "win32/win32_toolkit.h"

#include <cstdio>
#include <exception>
#include <new>

#include "text/cp932.h"
#include "toolkit/control_references.h"
#include "toolkit/prompt_rules.h"
#include "toolkit/run_messages.h"
#include "win32/clipboard.h"
#include "win32/form_window.h"
#include "win32/input_dialog.h"
#include "win32/message_box.h"
#include "win32/open_document.h"
#include "win32/wide_text.h"

namespace forms::win32 {
namespace {

// A Text shown in a window; a Text that is not valid in the code page is a
// fault of the caller.
std::wstring shown(const Text& t, Where where) {
  std::optional<std::wstring> w = wideOf(t);
  if (!w) raise(error::kInvalidArgument, where);
  return *std::move(w);
}

[[noreturn]] void exitNow(int status) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace

Win32Toolkit::Win32Toolkit(std::string programName) : programName_(std::move(programName)) {}

Win32Toolkit::~Win32Toolkit() = default;

std::wstring Win32Toolkit::boxCaption() const { return wideOfUtf8(programName_ + ".EXE"); }

bool Win32Toolkit::openMainForm(const FormDescription& description, ProcedureTable procedures) {
  procedures_ = std::move(procedures);
  std::optional<std::vector<Bindings>> bindings = bindingsOf(description, procedures_);
  if (!bindings) return false;
  bindings_ = *std::move(bindings);
  form_ = std::make_unique<FormWindow>(
      description, [this](std::size_t control, EventKind kind) { raiseEvent(control, kind); });
  form_->setOnBreak([this] { breakRequested_ = true; });
  return form_->create();
}

void Win32Toolkit::showMainForm(int showCommand) { form_->show(showCommand); }

void Win32Toolkit::raiseEvent(std::size_t control, EventKind kind) {
  // Only events that a procedure serves are queued; 64 at the most.
  if (!bindings_[control].procedureFor(kind, procedures_)) return;
  queue_.push(PendingEvent{mainFormRef(), control, kind});
}

bool Win32Toolkit::mainFormExists() const { return form_ && !form_->closedByUser(); }

void Win32Toolkit::run(const std::function<void()>& startUp) {
  try {
    startUp();
  } catch (const RuntimeError& e) {
    reportRuntimeError(e);
  } catch (const std::exception&) {
    reportFault();
  }
  endRun(exitStatus_);
}

bool Win32Toolkit::pumpOne(bool& quit) {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  if (m.message == WM_QUIT) {
    quit = true;
    return true;
  }
  if (!(form_ && form_->preTranslate(m))) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return true;
}

void Win32Toolkit::WaitEvents(FormRef form, Where where) {
  resolveForm(form, where);
  if (auto event = queue_.takeOldest()) {
    deliver(*event);
    return;
  }
  for (;;) {
    bool quit = false;
    const bool hadMessage = pumpOne(quit);
    if (quit) {
      if (mainFormExists()) return;
      endRun(exitStatus_);
    }
    if (!mainFormExists()) endRun(exitStatus_);
    if (breakRequested_) interrupt(where);
    if (auto event = queue_.takeOldest()) {
      deliver(*event);
      if (!mainFormExists()) endRun(exitStatus_);
      return;
    }
    // Nothing to act on: sleep until the next message, so that an idle form
    // costs no processor time.
    if (!hadMessage) WaitMessage();
  }
}

void Win32Toolkit::deliver(const PendingEvent& event) {
  const auto name = bindings_[event.control].procedureFor(event.kind, procedures_);
  if (!name) return;
  const Procedure& procedure = procedures_.find(*name)->second;
  prompts_.forget();
  try {
    procedure(event.form);
  } catch (const RuntimeError& e) {
    reportRuntimeError(e);
  } catch (const std::exception&) {
    reportFault();
  }
}

void Win32Toolkit::reportRuntimeError(const RuntimeError& e) {
  // Also for a debugger (and the tests under Wine), which cannot read the
  // box: one line in ASCII, as source file names are.
  const std::string where = e.where.file_name();
  const std::string line = programName_ + ".EXE: run-time error " + std::to_string(e.number) +
                           " at " + where.substr(where.find_last_of("/\\") + 1) + ":" +
                           std::to_string(e.where.line()) + "\n";
  OutputDebugStringA(line.c_str());
  showMessage(dialogOwner(), boxCaption(), wideOfUtf8(runtimeErrorText(e)), buttons::kOk,
              icons::kWarning);
  endRun(exitStatus_);
}

void Win32Toolkit::reportFault() {
  // Nothing tells where a fault that escaped a procedure arose.
  std::wstring caption = wideOfUtf8(programName_);
  if (form_ && form_->handle()) {
    wchar_t title[256] = {};
    GetWindowTextW(form_->handle(), title, 256);
    caption = title;
  }
  MessageBoxW(nullptr, wideOfUtf8(faultText()).c_str(), caption.c_str(),
              MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
  constexpr int kInternalFault = 70;
  exitNow(kInternalFault);
}

void Win32Toolkit::interrupt(Where where) {
  showMessage(dialogOwner(), boxCaption(), wideOfUtf8(breakText(where)), buttons::kOk,
              icons::kWarning);
  endRun(exitStatus_);
}

void Win32Toolkit::EndProgram(int status, Where) {
  exitStatus_ = status & 0xFFFF;
  endRun(exitStatus_);
}

void Win32Toolkit::endRun(int status) {
  // Every window still open closes, the main form last; the clipboard keeps
  // what was placed on it, since Windows holds it for every program.
  if (form_ && form_->handle()) DestroyWindow(form_->handle());
  exitNow(status);
}

FormWindow* Win32Toolkit::resolveForm(FormRef form, Where where) const {
  checkFormReference(form, form_ ? form_->controlCount() : 0, mainFormExists(), where);
  return form_.get();
}

std::size_t Win32Toolkit::resolveControl(ControlRef control, Where where) const {
  return controlIndex(control, mainFormExists() ? form_->controlCount() : 0, where);
}

std::size_t Win32Toolkit::findByName(FormRef form, const Text& name, Where where) const {
  return namedControl(*resolveForm(form, where), name, where);
}

HWND Win32Toolkit::dialogOwner() const {
  return mainFormExists() && IsWindowVisible(form_->handle()) ? form_->handle() : nullptr;
}

ControlRef Win32Toolkit::FindControl(FormRef form, const Text& name, Where where) {
  return controlReference(findByName(form, name, where));
}

void Win32Toolkit::SetEnabled(ControlRef control, int state, Where where) {
  const std::size_t index = resolveControl(control, where);
  if (state != -1 && state != 0) raise(error::kInvalidArgument, where);
  form_->setEnabled(index, state == -1);
}

void Win32Toolkit::SetText(ControlRef control, const Text& caption, Where where) {
  const std::size_t index = resolveControl(control, where);
  form_->setCaption(index, shown(caption, where));
}

int Win32Toolkit::GetCheck(FormRef form, const Text& name, Where where) {
  return form_->checkState(findByName(form, name, where));
}

Text Win32Toolkit::SelectedOption(FormRef form, const Text& name, Where where) {
  return selectedOptionName(*form_, findByName(form, name, where), where);
}

Text Win32Toolkit::InputText(FormRef form, const Text& title, const Text& prompt,
                             const Text& initial, FieldKind kind, Where where) {
  resolveForm(form, where);
  for (const Text* t : {&title, &prompt, &initial}) {
    if (!fitsPromptLimit(*t)) raise(error::kInvalidArgument, where);
  }
  bool failed = false;
  auto answer = runInputDialog(dialogOwner(), shown(title, where), shown(prompt, where),
                               shown(initial, where), imeMode_, kind,
                               prompts_.hintFor(title, prompt, initial), failed);
  if (failed) raise(error::kOperationFailed, where);
  prompts_.closed(title, prompt, initial, answer);
  return answer ? *answer : cancelMarker();
}

int Win32Toolkit::PickColor(FormRef form, std::uint32_t& colour, Where where) {
  resolveForm(form, where);
  prompts_.forget();
  const ColorChooser::Result result = colorChooser_.pick(dialogOwner());
  if (result.failed) raise(error::kOperationFailed, where);
  if (!result.colour) return 0;
  colour = *result.colour;
  return -1;
}

void Win32Toolkit::SetImeMode(FormRef form, int mode, Where where) {
  resolveForm(form, where);
  if (mode != ime::kOpen && mode != ime::kClosed) raise(error::kInvalidArgument, where);
  imeMode_ = mode;
}

int Win32Toolkit::ShowMessage(FormRef form, const Text& caption, const Text& message,
                              int buttonsCode, int iconCode, Where where) {
  resolveForm(form, where);
  prompts_.forget();
  const int result = showMessage(dialogOwner(), shown(caption, where), shown(message, where),
                                 buttonsCode, iconCode);
  if (result == kBadMessageCode) raise(error::kInvalidArgument, where);
  if (result == kMessageBoxFailed) raise(error::kOperationFailed, where);
  return result;
}

void Win32Toolkit::ClipboardClear(Where) { clearClipboard(dialogOwner()); }

void Win32Toolkit::ClipboardSetText(const Text& t, Where where) {
  try {
    const std::wstring wide = shown(t, where);
    const int number = setClipboardText(dialogOwner(), wide, t.bytes());
    if (number != 0) raise(number, where);
  } catch (const std::bad_alloc&) {
    raise(error::kOutOfMemory, where);
  }
}

void Win32Toolkit::OpenDocument(const Text& file, const Text& parameters, int show, int wait,
                                const Text& verb, const Text& directory, int hotKey, Where where) {
  const int number = openDocument(file, parameters, show, wait, verb, directory, hotKey, [this] {
    bool quit = false;
    while (pumpOne(quit) && !quit) {
    }
  });
  if (number != 0) raise(number, where);
}

}  // namespace forms::win32
