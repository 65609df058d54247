// SPDX-License-Identifier: MIT
#include "qt/qt_toolkit.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <new>

#include "linux/web_address.h"
#include "qt/destroyed_window_watch.h"
#include "qt/form_window.h"
#include "qt/input_dialog.h"
#include "qt/message_box.h"
#include "qt/qt_text.h"
#include "text/cp932.h"
#include "toolkit/control_references.h"
#include "toolkit/run_messages.h"

namespace forms {
namespace {

// A Text shown in a widget; a Text that is not valid in the code page is a
// fault of the caller.
QString shown(const Text& t, Where where) {
  std::optional<QString> s = qstring(t);
  if (!s) raise(error::kInvalidArgument, where);
  return *std::move(s);
}

[[noreturn]] void exitNow(int status) {
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace

QString runtimeErrorMessage(const RuntimeError& e) { return qstring(runtimeErrorText(e)); }

QString breakMessage(const Where& where) { return qstring(breakText(where)); }

QtToolkit::QtToolkit(std::string programName)
    : programName_(std::move(programName)), exitProcess_(exitNow) {}

QtToolkit::~QtToolkit() = default;

bool QtToolkit::openMainForm(const FormDescription& description, ProcedureTable procedures) {
  procedures_ = std::move(procedures);
  std::optional<std::vector<Bindings>> bindings = bindingsOf(description, procedures_);
  if (!bindings) return false;
  bindings_ = *std::move(bindings);
  form_ = std::make_unique<FormWindow>(
      description, [this](std::size_t control, EventKind kind) { raiseEvent(control, kind); });
  form_->setOnBreak([this] { breakRequested_ = true; });
  form_->setServes([this](std::size_t control, EventKind kind) {
    return bindings_[control].procedureFor(kind, procedures_).has_value();
  });
  return true;
}

void QtToolkit::showMainForm() {
  form_->show();
  form_->setFocus(Qt::OtherFocusReason);
  // The main form is gone also when another program destroys its window;
  // the run then ends at once, whether it waits for events or sits in a
  // procedure's dialog.
  destroyedWatch_ = std::make_unique<DestroyedWindowWatch>(form_->winId(), [this] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { endRun(exitStatus_); }, Qt::QueuedConnection);
  });
}

void QtToolkit::raiseEvent(std::size_t control, EventKind kind) {
  // Only events that a procedure serves are queued; 64 at the most.
  if (!bindings_[control].procedureFor(kind, procedures_)) return;
  queue_.push(PendingEvent{mainFormRef(), control, kind});
}

bool QtToolkit::mainFormExists() const {
  return form_ && !form_->closedByUser() && !mainWindowDestroyed();
}

bool QtToolkit::mainWindowDestroyed() const {
  return destroyedWatch_ && destroyedWatch_->destroyed();
}

void QtToolkit::run(const std::function<void()>& startUp) {
  try {
    startUp();
  } catch (const RuntimeError& e) {
    reportRuntimeError(e);
  } catch (const std::exception&) {
    reportFault();
  }
  endRun(exitStatus_);
}

void QtToolkit::WaitEvents(FormRef form, Where where) {
  resolveForm(form, where);
  if (auto event = queue_.takeOldest()) {
    deliver(*event);
    return;
  }
  for (bool wait = false;; wait = true) {
    // Take what the desktop has for us; block only when the last look found
    // nothing to act on, so an idle form costs no processor time.
    QCoreApplication::processEvents(wait ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                         : QEventLoop::AllEvents);
    if (!mainFormExists()) endRun(exitStatus_);
    if (breakRequested_) interrupt(where);
    if (auto event = queue_.takeOldest()) {
      deliver(*event);
      if (!mainFormExists()) endRun(exitStatus_);
      return;
    }
  }
}

void QtToolkit::deliver(const PendingEvent& event) {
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

void QtToolkit::reportRuntimeError(const RuntimeError& e) {
  showMessage(dialogOwner(), qstring(programName_ + ".EXE"), runtimeErrorMessage(e), buttons::kOk,
              icons::kWarning);
  endRun(exitStatus_);
}

void QtToolkit::reportFault() {
  // Nothing tells where a fault that escaped a procedure arose.
  const QString caption = form_ ? form_->windowTitle() : qstring(programName_);
  showMessage(nullptr, caption, qstring(faultText()), buttons::kOk, icons::kError);
  constexpr int kInternalFault = 70;
  exitProcess_(kInternalFault);
  std::abort();
}

void QtToolkit::interrupt(Where where) {
  showMessage(dialogOwner(), qstring(programName_ + ".EXE"), breakMessage(where), buttons::kOk,
              icons::kWarning);
  endRun(exitStatus_);
}

void QtToolkit::EndProgram(int status, Where) {
  exitStatus_ = status & 0xFFFF;
  endRun(exitStatus_);
}

void QtToolkit::endRun(int status) {
  // Every window still open closes, the main form last.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != form_.get() && w->isVisible()) w->hide();
  }
  if (form_ && !mainWindowDestroyed()) form_->hide();
  clipboard_.serveUntilReplaced();
  exitProcess_(status);
  std::abort();  // exitProcess_ never returns
}

FormWindow* QtToolkit::resolveForm(FormRef form, Where where) const {
  checkFormReference(form, form_ ? form_->controlCount() : 0, mainFormExists(), where);
  return form_.get();
}

std::size_t QtToolkit::resolveControl(ControlRef control, Where where) const {
  return controlIndex(control, form_ ? form_->controlCount() : 0, where);
}

std::size_t QtToolkit::findByName(FormRef form, const Text& name, Where where) const {
  return namedControl(*resolveForm(form, where), name, where);
}

QWidget* QtToolkit::dialogOwner() const {
  return mainFormExists() && form_->isVisible() ? form_.get() : nullptr;
}

ControlRef QtToolkit::FindControl(FormRef form, const Text& name, Where where) {
  return controlReference(findByName(form, name, where));
}

void QtToolkit::SetEnabled(ControlRef control, int state, Where where) {
  const std::size_t index = resolveControl(control, where);
  if (state != -1 && state != 0) raise(error::kInvalidArgument, where);
  form_->control(index)->setEnabled(state == -1);
}

void QtToolkit::SetText(ControlRef control, const Text& caption, Where where) {
  const std::size_t index = resolveControl(control, where);
  form_->setCaption(index, shown(caption, where));
}

int QtToolkit::GetCheck(FormRef form, const Text& name, Where where) {
  return form_->checkState(findByName(form, name, where));
}

Text QtToolkit::SelectedOption(FormRef form, const Text& name, Where where) {
  return selectedOptionName(*form_, findByName(form, name, where), where);
}

Text QtToolkit::InputText(FormRef form, const Text& title, const Text& prompt, const Text& initial,
                          FieldKind kind, Where where) {
  resolveForm(form, where);
  for (const Text* t : {&title, &prompt, &initial}) {
    if (!fitsPromptLimit(*t)) raise(error::kInvalidArgument, where);
  }
  auto answer =
      runInputDialog(dialogOwner(), title, prompt, initial, inputMethod_,
                     QString::fromStdString(prompts_.hintFor(title, prompt, initial)), kind);
  prompts_.closed(title, prompt, initial, answer);
  return answer ? *answer : cancelMarker();
}

int QtToolkit::PickColor(FormRef form, std::uint32_t& colour, Where where) {
  resolveForm(form, where);
  prompts_.forget();
  const ColorChooser::Result result = colorChooser_.pick(dialogOwner());
  if (result.failed) raise(error::kOperationFailed, where);
  if (!result.colour) return 0;
  colour = *result.colour;
  return -1;
}

void QtToolkit::SetImeMode(FormRef form, int mode, Where where) {
  resolveForm(form, where);
  if (mode != ime::kOpen && mode != ime::kClosed) raise(error::kInvalidArgument, where);
  if (!inputMethod_.setMode(mode)) raise(error::kAccessDenied, where);
}

int QtToolkit::ShowMessage(FormRef form, const Text& caption, const Text& message, int buttonsCode,
                           int iconCode, Where where) {
  resolveForm(form, where);
  prompts_.forget();
  const int result = showMessage(dialogOwner(), shown(caption, where), shown(message, where),
                                 buttonsCode, iconCode);
  if (result < 0) raise(error::kInvalidArgument, where);
  return result;
}

void QtToolkit::ClipboardClear(Where) { clipboard_.clear(); }

void QtToolkit::ClipboardSetText(const Text& t, Where where) {
  try {
    const auto utf8 = text::toUtf8(t);
    if (!utf8) raise(error::kInvalidArgument, where);
    clipboard_.setText(*utf8);
  } catch (const std::bad_alloc&) {
    raise(error::kOutOfMemory, where);
  }
}

void QtToolkit::OpenDocument(const Text& file, const Text& parameters, int show, int wait,
                             const Text& verb, const Text& directory, int hotKey, Where where) {
  const int number = desktop::openDocument(file, parameters, show, wait, verb, directory, hotKey);
  if (number != 0) raise(number, where);
}

}  // namespace forms
