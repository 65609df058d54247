// SPDX-License-Identifier: MIT
#include "linux/input_method.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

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
// When, after the field got the focus, the switch is repeated for it. The
// framework learns of the prompt's window only once its Qt front end has
// created an input context for it, which that front end starts 100 ms after
// the window got the focus and finishes a few round trips later; the second
// time is for a busy machine.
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

// Repeats the switch for a field each time it gets the focus. Lives as the
// field's child.
class FocusFollower final : public QObject {
 public:
  FocusFollower(int mode, QWidget* field) : QObject(field), mode_(mode) {
    field->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QPointer<QWidget> field = static_cast<QWidget*>(watched);
      for (const int delay : kSettleDelaysMs) {
        QTimer::singleShot(delay, this, [field, mode = mode_] {
          // The reply is not waited for; a refusal here has nobody to tell.
          if (field && field->hasFocus()) QDBusConnection::sessionBus().send(switchCall(mode));
        });
      }
    }
    return false;
  }

 private:
  int mode_;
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
