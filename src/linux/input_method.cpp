// SPDX-License-Identifier: MIT
#include "linux/input_method.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>

#include "linux/fcitx5_contexts.h"
#include "linux/ibus_input_mode.h"
#include "linux/input_method_framework.h"
#include "linux/logging.h"

namespace desktop {
namespace {

// fcitx5's controller interface.
const char* const kService = kFcitx5BusName;
const char* const kPath = "/controller";
const char* const kInterface = "org.fcitx.Fcitx.Controller1";

// How long setMode waits for fcitx5's answer, and for the session bus's.
constexpr int kAnswerTimeoutMs = 300;
// The same for each of IBus's answers. IBus's daemon answers them itself,
// without asking its engine, so only a crowded machine makes them late; but
// a switch not waited for is one lost (the next field must not get the
// focus before it), so the wait is longer.
constexpr int kIBusAnswerTimeoutMs = 1000;
// After the field got the focus, the switch waits for fcitx5 to have the
// field's input context: fcitx5 switches the context that had the focus last,
// and the Qt front end creates a new window's context only some time after
// the window got the focus (100 ms with fcitx5 5.0, 150 ms with 5.1, more on
// a busy machine), a few round trips later. Until then a switch reaches
// another context (the form's). fcitx5 is asked for its contexts every
// kContextPollMs, up to kContextWaitMs, and the switch is sent once it lists
// the field's context as focused (Fcitx5FieldWatch, fcitx5_contexts.h);
// after the bound, it is sent all the same.
constexpr int kContextPollMs = 50;
constexpr int kContextWaitMs = 5000;
// fcitx5's Qt front end, once fcitx5 has made the new context, tells fcitx5
// the context's X display over X and then focuses it over the session bus.
// When fcitx5 reads the focus first (a busy machine), putting the context in
// the display's focus group takes the focus away again, and nothing gives it
// back before the next key: the switch would reach the context that had the
// focus last, and the first keys typed would go through the field's context
// as fcitx5 had it before the switch. So when fcitx5 has dropped the field's
// context (Fcitx5FieldWatch) while the field's window is the active one, the
// field takes the focus once more, which the front end passes on to fcitx5;
// at most kMaxRefocuses times for one focus.
constexpr int kMaxRefocuses = 3;
// A fcitx5 that cannot list its contexts gets the switch at these times
// after the focus, the second one for a busy machine.
constexpr std::array<int, 2> kSettleDelaysMs{250, 800};

// Whether there is a session bus to ask, without letting the bus library
// launch one (it would for an X display when no address is known).
bool sessionBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// Whether a name has an owner on the session bus (false without a bus).
bool busHasName(const QString& name) {
  if (!sessionBusKnown()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  ask << name;
  const QDBusMessage reply = bus.call(ask, QDBus::Block, kAnswerTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toBool();
}

QDBusMessage switchCall(int mode) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
      mode == forms::ime::kOpen ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
  // An installed but stopped framework is not started for us.
  call.setAutoStartService(false);
  return call;
}

enum class Outcome { kSwitched, kNoFramework, kRefused };

// A framework that is not running, does not offer the controller, or does not
// answer in time counts as none: the prompt then works as the desktop has it.
// Any other error is the framework refusing.
Outcome outcomeOf(const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage) return Outcome::kSwitched;
  switch (QDBusError(reply).type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod: return Outcome::kNoFramework;
    default: break;
  }
  if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    return Outcome::kNoFramework;
  }
  return Outcome::kRefused;
}

// The name under which fcitx5's Qt front end registers this program's input
// contexts: the file name of the program.
QString programName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// Switches the framework for a field each time it gets the focus, once fcitx5
// has the field's input context. Lives as the field's child.
class FocusFollower final : public QObject {
 public:
  FocusFollower(int mode, QWidget* field)
      : QObject(field), mode_(mode), field_(field), watch_(programName(), takesInputMethod()) {
    field->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && !refocusing_) {
      ++focusCount_;
      watch_.focused();
      refocuses_ = 0;
      waited_.start();
      askContexts(focusCount_);
    }
    return false;
  }

 private:
  bool takesInputMethod() const { return mode_ != forms::ime::kClosed; }

  bool stillFocused(int focusCount) const {
    return focusCount == focusCount_ && field_ && field_->hasFocus();
  }

  // The reply is not waited for; a refusal here has nobody to tell.
  void sendSwitch() const { QDBusConnection::sessionBus().send(switchCall(mode_)); }

  void askContexts(int focusCount) {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("DebugInfo"));
    ask.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(ask, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, focusCount] {
      watcher->deleteLater();
      const QDBusMessage reply = watcher->reply();
      const QString contexts =
          reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
              ? reply.arguments().first().toString()
              : QString();
      if (!stillFocused(focusCount)) {
        if (reply.type() == QDBusMessage::ReplyMessage) watch_.askedBefore(contexts);
        return;
      }
      const bool late = waited_.elapsed() >= kContextWaitMs;
      if (reply.type() != QDBusMessage::ReplyMessage) {
        const QDBusError::ErrorType error = QDBusError(reply).type();
        const bool busy = error == QDBusError::NoReply || error == QDBusError::Timeout ||
                          error == QDBusError::TimedOut;
        if (!busy) {  // a fcitx5 that cannot list its contexts, or none
          switchAtSettleTimes(focusCount);
          return;
        }
        if (late) {
          sendSwitchAfterTheBound();
          return;
        }
      } else {
        const Fcitx5FieldWatch::Seen seen = watch_.next(contexts);
        if (seen == Fcitx5FieldWatch::Seen::kFocused) {
          sendSwitch();
          return;
        }
        if (late) {
          sendSwitchAfterTheBound();
          return;
        }
        // A field without the input method takes its keys directly whatever
        // context fcitx5 has focused.
        if (seen == Fcitx5FieldWatch::Seen::kDropped && takesInputMethod()) refocus();
      }
      QTimer::singleShot(kContextPollMs, this, [this, focusCount] {
        if (stillFocused(focusCount)) askContexts(focusCount);
      });
    });
  }

  // Sent to whichever context fcitx5 had focused last.
  void sendSwitchAfterTheBound() const {
    qCInfo(logInputMethod).noquote()
        << QStringLiteral(
               "fcitx5 did not list the prompt's input context as focused within %1 ms; "
               "switched the input method %2 for the field all the same")
               .arg(kContextWaitMs)
               .arg(takesInputMethod() ? QStringLiteral("on") : QStringLiteral("off"));
    sendSwitch();
  }

  void refocus() {
    if (refocuses_ >= kMaxRefocuses || !field_->isActiveWindow()) return;
    ++refocuses_;
    qCInfo(logInputMethod) << "fcitx5 took the focus from the prompt's new input context; "
                              "the field takes it again";
    // Through the window, as a popup takes it and gives it back: the field
    // keeps its selection and its cursor.
    refocusing_ = true;
    field_->window()->setFocus(Qt::PopupFocusReason);
    field_->setFocus(Qt::PopupFocusReason);
    refocusing_ = false;
  }

  void switchAtSettleTimes(int focusCount) {
    const qint64 since = waited_.elapsed();
    for (const int delay : kSettleDelaysMs) {
      QTimer::singleShot(std::max<qint64>(0, delay - since), this, [this, focusCount] {
        if (stillFocused(focusCount)) sendSwitch();
      });
    }
  }

  int mode_;
  QPointer<QWidget> field_;
  int focusCount_ = 0;
  QElapsedTimer waited_;
  Fcitx5FieldWatch watch_;
  int refocuses_ = 0;
  bool refocusing_ = false;
};

}  // namespace

bool InputMethodControl::isMode(int mode) {
  return mode == forms::ime::kOpen || mode == forms::ime::kClosed;
}

bool InputMethodControl::setMode(int mode) {
  if (!isMode(mode)) return false;
  mode_ = mode;
  followFocus_ = false;
  const ImFrameworkChoice choice = chooseImFramework(ImSettings::fromEnvironment(), busHasName);
  switch (choice.framework) {
    case ImFramework::kNone:
      qCInfo(logInputMethod) << "no input-method framework to switch";
      return true;
    case ImFramework::kOther:
      qCInfo(logInputMethod).noquote()
          << QStringLiteral(
                 "the input-method framework %1 (named by %2) cannot be switched by a "
                 "program")
                 .arg(choice.name, choice.source);
      return true;
    case ImFramework::kFcitx5: return switchFcitx5(mode);
    case ImFramework::kIBus: return switchIBus(mode);
  }
  return true;
}

bool InputMethodControl::switchFcitx5(int mode) {
  if (!sessionBusKnown()) return true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return true;
  const QDBusMessage reply = bus.call(switchCall(mode), QDBus::Block, kAnswerTimeoutMs);
  switch (outcomeOf(reply)) {
    case Outcome::kSwitched: followFocus_ = true; return true;
    case Outcome::kNoFramework:
      qCInfo(logInputMethod) << "no input-method framework to switch:" << reply.errorName()
                             << reply.errorMessage();
      return true;
    case Outcome::kRefused:
      qCInfo(logInputMethod) << "the input-method framework refused mode" << mode << ':'
                             << reply.errorName() << reply.errorMessage();
      return false;
  }
  return false;
}

bool InputMethodControl::switchIBus(int mode) {
  const ibus::Outcome outcome = ibus::switchEngine(mode, kIBusAnswerTimeoutMs);
  switch (outcome.result) {
    case ibus::Result::kSwitched: return true;
    case ibus::Result::kNoFramework:
      qCInfo(logInputMethod).noquote()
          << "no input-method framework to switch: IBus:" << outcome.detail;
      return true;
    case ibus::Result::kNoSwitch:
      qCInfo(logInputMethod).noquote()
          << "the input-method framework IBus cannot be switched by a program:" << outcome.detail;
      return true;
    case ibus::Result::kRefused:
      qCInfo(logInputMethod).noquote()
          << "the input-method framework IBus refused mode" << mode << ':' << outcome.detail;
      return false;
  }
  return false;
}

void InputMethodControl::follow(QWidget* field) const {
  if (followFocus_) new FocusFollower(mode_, field);
}

}  // namespace desktop
