// SPDX-License-Identifier: MIT
#include "win32/win32_toolkit.h"

#include <cstdio>

#include "win32/clipboard.h"
#include "win32/form_window.h"
#include "win32/input_dialog.h"
#include "win32/message_box.h"
#include "win32/open_document.h"
#include "win32/wide_text.h"

namespace forms::win32 {

// Carries out the runtime's platform hooks through one owned FormWindow and a set of free
// functions for dialogs, boxes, the clipboard and documents. Captions, prompts and clipboard text
// pass through wideOf first, and a text that does not convert ends the call before anything is
// shown or copied. createWindow has to come before the control methods, which use form_ unchecked;
// windowExists and closeWindows cope without it. System messages go through pumpOne, both for
// pumpMessages and for the callback handed to openDocument.
Win32Toolkit::Win32Toolkit(std::string programName) : FormRuntime(std::move(programName)) {}

// Defaulted here, where form_window.h is included, because unique_ptr needs the complete
// FormWindow to delete it and the header only declares it.
Win32Toolkit::~Win32Toolkit() = default;

bool Win32Toolkit::createWindow(const FormDescription& description) {
  // Stored before create() runs, so form_ is set even when creation fails; windowExists therefore
  // looks at the handle as well.
  form_ = std::make_unique<FormWindow>(description, eventRaiser());
  form_->setOnBreak([this] { requestBreak(); });
  return form_->create();
}

void Win32Toolkit::showMainForm(int showCommand) { form_->show(showCommand); }

bool Win32Toolkit::windowExists() const {
  return form_ && form_->handle() && !form_->closedByUser();
}

bool Win32Toolkit::pumpOne(bool& quit) {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT counts as a message taken but is not dispatched. `quit` is only ever set here, so the
  // caller must start it at false.
  if (m.message == WM_QUIT) {
    quit = true;
    return true;
  }
  // The form sees the message first; when preTranslate returns true, translation and dispatch are
  // both skipped.
  if (!(form_ && form_->preTranslate(m))) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return true;
}

bool Win32Toolkit::pumpMessages(bool wait, bool& quit) {
  // Sleeps until something arrives, then handles at most one message.
  if (wait) WaitMessage();
  return pumpOne(quit);
}

HWND Win32Toolkit::dialogOwner() const {
  // A form not yet shown, or already gone, gives null, and the dialog opens without an owner.
  return mainFormExists() && IsWindowVisible(form_->handle()) ? form_->handle() : nullptr;
}

void Win32Toolkit::enableControl(std::size_t index, bool enabled) {
  form_->setEnabled(index, enabled);
}

int Win32Toolkit::checkState(std::size_t index) const { return form_->checkState(index); }

bool Win32Toolkit::setControlCaption(std::size_t index, const Text& caption) {
  const std::optional<std::wstring> shown = wideOf(caption);
  if (shown) form_->setCaption(index, *shown);
  // On false the control keeps its old caption.
  return shown.has_value();
}

Win32Toolkit::PromptAnswer Win32Toolkit::runPrompt(const Text& title, const Text& prompt,
                                                   const Text& initial, FieldKind kind,
                                                   const std::string& openingHint) {
  const auto wideTitle = wideOf(title), widePrompt = wideOf(prompt), wideInitial = wideOf(initial);
  if (!wideTitle || !widePrompt || !wideInitial) return {std::nullopt, error::kInvalidArgument};
  bool failed = false;
  auto answer = runInputDialog(dialogOwner(), *wideTitle, *widePrompt, *wideInitial, imeMode_, kind,
                               openingHint, failed);
  if (failed) return {std::nullopt, error::kOperationFailed};
  return {std::move(answer)};
}

Win32Toolkit::ColourAnswer Win32Toolkit::runColourChooser() {
  const ColorChooser::Result result = colorChooser_.pick(dialogOwner());
  if (result.failed) return {std::nullopt, error::kOperationFailed};
  return {result.colour};
}

bool Win32Toolkit::setInputMethodMode(int mode) {
  // Nothing changes at once; the mode is handed to the next runInputDialog call.
  imeMode_ = mode;
  return true;
}

int Win32Toolkit::showBox(const Text& caption, const Text& message, int buttonsCode, int iconCode) {
  const auto wideCaption = wideOf(caption), wideMessage = wideOf(message);
  // Errors are returned negated, so one int carries either the box's result or a failure.
  if (!wideCaption || !wideMessage) return -error::kInvalidArgument;
  const int result = showMessage(dialogOwner(), *wideCaption, *wideMessage, buttonsCode, iconCode);
  if (result == kBadMessageCode) return -error::kInvalidArgument;
  if (result == kMessageBoxFailed) return -error::kOperationFailed;
  return result;
}

void Win32Toolkit::showOwnBox(const std::string& caption, const std::string& message,
                              int iconCode) {
  showMessage(dialogOwner(), wideOfUtf8(caption), wideOfUtf8(message), buttons::kOk, iconCode);
}

void Win32Toolkit::showFaultBox(const std::string& caption, const std::string& message) {
  // Uses no form and no owner, so it can be shown whatever state the main form is in.
  MessageBoxW(nullptr, wideOfUtf8(message).c_str(), wideOfUtf8(caption).c_str(),
              MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

void Win32Toolkit::noteRuntimeError(const std::string& line) { OutputDebugStringA(line.c_str()); }

void Win32Toolkit::clearClipboard() { win32::clearClipboard(dialogOwner()); }

int Win32Toolkit::setClipboardText(const Text& t) {
  const std::optional<std::wstring> wide = wideOf(t);
  // Returned as it is, not negated as in showBox, since no other result shares this int.
  if (!wide) return error::kInvalidArgument;
  return win32::setClipboardText(dialogOwner(), *wide, t.bytes());
}

int Win32Toolkit::openDocument(const Text& file, const Text& parameters, int show, int wait,
                               const Text& verb, const Text& directory, int hotKey) {
  return win32::openDocument(file, parameters, show, wait, verb, directory, hotKey, [this] {
    bool quit = false;
    while (pumpOne(quit) && !quit) {
    }
  });
}

void Win32Toolkit::closeWindows() {
  // Every window still open closes, the main form last; the clipboard keeps
  // what was placed on it, since Windows holds it for every program.
  if (form_ && form_->handle()) DestroyWindow(form_->handle());
}

void Win32Toolkit::exitProcess(int status) {
  // Buffered output is written first, because ExitProcess does not unwind the stack or destroy
  // local objects.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace forms::win32
