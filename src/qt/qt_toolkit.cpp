// SPDX-License-Identifier: MIT
#include "qt/qt_toolkit.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <cstdio>

#include "linux/web_address.h"
#include "qt/destroyed_window_watch.h"
#include "qt/form_window.h"
#include "qt/input_dialog.h"
#include "qt/message_box.h"
#include "qt/qt_text.h"
#include "text/cp932.h"
#include "toolkit/run_messages.h"

namespace forms {

// Puts Qt's windows and dialogs and the desktop's services under the form runtime, which reaches
// them through the overridden methods. createWindow() has to come first: showMainForm() and the
// control methods use form_ without a check. showMainForm() then starts the watch that
// windowExists() and closeWindows() consult. Boxes and dialogs get their parent from
// dialogOwner(), except the fault box, which has none.
QString runtimeErrorMessage(const RuntimeError& e) { return qstring(runtimeErrorText(e)); }

QString breakMessage(const Where& where) { return qstring(breakText(where)); }

QtToolkit::QtToolkit(std::string programName) : FormRuntime(std::move(programName)) {}

// Defined here because the header only declares FormWindow and DestroyedWindowWatch, and
// unique_ptr needs the complete types to delete them.
QtToolkit::~QtToolkit() = default;

bool QtToolkit::createWindow(const FormDescription& description) {
  form_ = std::make_unique<FormWindow>(description, eventRaiser());
  form_->setOnBreak([this] { requestBreak(); });
  form_->setServes([this](std::size_t control, EventKind kind) { return serves(control, kind); });
  return true;
}

void QtToolkit::showMainForm() {
  form_->show();
  form_->setFocus(Qt::OtherFocusReason);
  // The main form is gone also when another program destroys its window;
  // the run then ends at once, whether it waits for events or sits in a
  // procedure's dialog.
  destroyedWatch_ = std::make_unique<DestroyedWindowWatch>(form_->winId(), [this] {
    // Queued, so endRun() runs from the event loop after the watch's callback has returned, not
    // inside it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { endRun(); }, Qt::QueuedConnection);
  });
}

// A form closed by the user still has its object, so a non-null form_ alone does not prove that
// there is a window.
bool QtToolkit::windowExists() const {
  return form_ && !form_->closedByUser() && !mainWindowDestroyed();
}

// False until showMainForm() has created the watch.
bool QtToolkit::mainWindowDestroyed() const {
  return destroyedWatch_ && destroyedWatch_->destroyed();
}

bool QtToolkit::pumpMessages(bool wait, bool&) {
  // With `wait` the call sleeps until an event arrives when none is pending; without it, it
  // handles what is there and returns.
  QCoreApplication::processEvents(wait ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                       : QEventLoop::AllEvents);
  return false;  // Qt does not tell; the next look waits
}

// A null owner makes the dialog a top-level window, so it can appear while the form is gone or
// hidden.
QWidget* QtToolkit::dialogOwner() const {
  return mainFormExists() && form_->isVisible() ? form_.get() : nullptr;
}

void QtToolkit::enableControl(std::size_t index, bool enabled) {
  form_->control(index)->setEnabled(enabled);
}

bool QtToolkit::setControlCaption(std::size_t index, const Text& caption) {
  std::optional<QString> shown = qstring(caption);
  // Checked before the form is touched, so a caption that cannot be converted leaves the old one
  // in place.
  if (!shown) return false;
  form_->setCaption(index, *shown);
  return true;
}

int QtToolkit::checkState(std::size_t index) const { return form_->checkState(index); }

QtToolkit::PromptAnswer QtToolkit::runPrompt(const Text& title, const Text& prompt,
                                             const Text& initial, FieldKind kind,
                                             const std::string& openingHint) {
  // The prompt gets the same inputMethod_ that setInputMethodMode() changes.
  return {runInputDialog(dialogOwner(), title, prompt, initial, inputMethod_,
                         QString::fromStdString(openingHint), kind)};
}

QtToolkit::ColourAnswer QtToolkit::runColourChooser() {
  const ColorChooser::Result result = colorChooser_.pick(dialogOwner());
  if (result.failed) return {std::nullopt, error::kOperationFailed};
  return {result.colour};
}

bool QtToolkit::setInputMethodMode(int mode) { return inputMethod_.setMode(mode); }

int QtToolkit::showBox(const Text& caption, const Text& message, int buttonsCode, int iconCode) {
  const std::optional<QString> shownCaption = qstring(caption), shownMessage = qstring(message);
  // Errors go back negated, which keeps them apart from the box's own results.
  if (!shownCaption || !shownMessage) return -error::kInvalidArgument;
  const int result =
      showMessage(dialogOwner(), *shownCaption, *shownMessage, buttonsCode, iconCode);
  return result < 0 ? -error::kInvalidArgument : result;
}

void QtToolkit::showOwnBox(const std::string& caption, const std::string& message, int iconCode) {
  showMessage(dialogOwner(), qstring(caption), qstring(message), buttons::kOk, iconCode);
}

void QtToolkit::showFaultBox(const std::string& caption, const std::string& message) {
  showMessage(nullptr, qstring(caption), qstring(message), buttons::kOk, icons::kError);
}

void QtToolkit::clearClipboard() { clipboard_.clear(); }

int QtToolkit::setClipboardText(const Text& t) {
  const auto utf8 = text::toUtf8(t);
  // Returns before the clipboard is touched, so its former content survives a failed conversion.
  if (!utf8) return error::kInvalidArgument;
  clipboard_.setText(*utf8);
  return 0;
}

int QtToolkit::openDocument(const Text& file, const Text& parameters, int show, int wait,
                            const Text& verb, const Text& directory, int hotKey) {
  return desktop::openDocument(file, parameters, show, wait, verb, directory, hotKey);
}

void QtToolkit::closeWindows() {
  // Every window still open closes, the main form last.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != form_.get() && w->isVisible()) w->hide();
  }
  // A window that another program has destroyed is left alone.
  if (form_ && !mainWindowDestroyed()) form_->hide();
  // Comes after the hiding, so no window stays on screen while this call runs.
  clipboard_.serveUntilReplaced();
}

void QtToolkit::exitProcess(int status) {
  // _exit() skips the exit handlers and the flushing of stdio buffers, so buffered output would be
  // lost without this.
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace forms
