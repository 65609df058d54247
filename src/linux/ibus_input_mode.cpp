// SPDX-License-Identifier: MIT
#include "linux/ibus_input_mode.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <array>

#include "toolkit/toolkit.h"

namespace desktop::ibus {
namespace {

const char* const kService = "org.freedesktop.IBus";
const char* const kBusPath = "/org/freedesktop/IBus";
const char* const kBusInterface = "org.freedesktop.IBus";
const char* const kContextInterface = "org.freedesktop.IBus.InputContext";
const char* const kConnection = "zorvane-ibus";
constexpr uint kCapabilityFocus = 8;  // IBUS_CAP_FOCUS
constexpr uint kPropertyChecked = 1;  // PROP_STATE_CHECKED
// Mozc's on/off key (IBUS_KEY_Zenkaku_Hankaku, its evdev code) and IBus's
// flag of a key's release.
constexpr uint kToggleKeyval = 0xff2a;
constexpr uint kToggleKeycode = 41;
constexpr uint kReleaseMask = 1U << 30;  // IBUS_RELEASE_MASK
constexpr qint64 kAddressFileMax = 64 * 1024;
// What GetEngine names for a context that does not have the engine (IBus
// 1.5's stand-in; older releases answer with an error instead).
const char* const kNoEngine = "dummy";
// The pauses before the switch is made again, when the engine was not at
// this program's context (another client's focus change reached IBus
// between this program's FocusIn and its next call): one more attempt per
// pause, each later than the one before, so that IBus has handled what was
// on its way from the other client. About half a second in all.
constexpr std::array<unsigned long, 4> kPausesMs{10, 40, 120, 300};

// The connection to IBus's bus and this program's input context on it.
struct Session {
  QString address;
  QString context;
};
Session& session() {
  static Session current;
  return current;
}

QString currentAddress() {
  const Whereabouts where = Whereabouts::fromEnvironment();
  if (!where.address.isEmpty()) return where.address;
  QFile file(addressFilePath(where));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return addressInFile(file.read(kAddressFileMax));
}

QDBusMessage call(const QString& path, const char* interface, const char* method,
                  const QVariantList& arguments = {}) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), path,
                                     QString::fromLatin1(interface), QString::fromLatin1(method));
  message.setArguments(arguments);
  return message;
}

QDBusMessage contextCall(const char* method, const QVariantList& arguments = {}) {
  return call(session().context, kContextInterface, method, arguments);
}

// Errors that mean IBus is gone: the connection is made anew next time.
bool gone(const QDBusMessage& reply) {
  switch (QDBusError(reply).type()) {
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject: return true;  // the input context with it
    default: return false;
  }
}

// Errors that mean IBus is gone or too late in answering.
bool noAnswer(const QDBusMessage& reply) {
  switch (QDBusError(reply).type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut: return true;
    default: return gone(reply);
  }
}

QString said(const QDBusMessage& reply) {
  return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

void forget() {
  QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnection));
  session() = {};
}

// Connects to IBus's bus and makes this program's input context there, once;
// again when the address has changed (IBus restarted).
bool reach(int timeoutMs, QString* why) {
  Session& s = session();
  const QString address = currentAddress();
  if (address.isEmpty()) {
    *why = QStringLiteral("no address of IBus's bus");
    return false;
  }
  if (s.address != address || !QDBusConnection(QString::fromLatin1(kConnection)).isConnected()) {
    forget();
    const QDBusConnection bus =
        QDBusConnection::connectToBus(address, QString::fromLatin1(kConnection));
    if (!bus.isConnected()) {
      *why = bus.lastError().message();
      forget();
      return false;
    }
    s.address = address;
  }
  QDBusConnection bus(QString::fromLatin1(kConnection));
  if (s.context.isEmpty()) {
    QDBusMessage create = call(QString::fromLatin1(kBusPath), kBusInterface, "CreateInputContext",
                               {QStringLiteral("zorvane")});
    const QDBusMessage reply = bus.call(create, QDBus::Block, timeoutMs);
    const QString path = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                             ? qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path()
                             : QString();
    if (path.isEmpty()) {
      *why = said(reply);
      forget();
      return false;
    }
    s.context = path;
    bus.send(contextCall("SetCapabilities", {QVariant::fromValue(kCapabilityFocus)}));
  }
  return true;
}

// The name in GetEngine's answer: a variant holding IBus's serialised engine
// description, (type name, attachments, name, long name, ...).
QString engineName(const QDBusMessage& reply) {
  if (reply.arguments().isEmpty()) return {};
  const QVariant outer = qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
  if (!outer.canConvert<QDBusArgument>()) return {};
  const QDBusArgument description = qvariant_cast<QDBusArgument>(outer);
  if (description.currentType() != QDBusArgument::StructureType) return {};
  QString type, name;
  description.beginStructure();
  description >> type;
  description.beginMap();
  while (!description.atEnd()) {
    QString key;
    QDBusVariant value;
    description.beginMapEntry();
    description >> key >> value;
    description.endMapEntry();
  }
  description.endMap();
  description >> name;
  description.endStructure();
  return type == u"IBusEngineDesc" ? name : QString();
}

}  // namespace

Whereabouts Whereabouts::fromEnvironment() {
  return {qEnvironmentVariable("IBUS_ADDRESS"),
          qEnvironmentVariable("IBUS_ADDRESS_FILE"),
          qEnvironmentVariable("WAYLAND_DISPLAY"),
          qEnvironmentVariable("DISPLAY"),
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
          QString::fromLatin1(QDBusConnection::localMachineId())};
}

QString addressFilePath(const Whereabouts& where) {
  if (!where.addressFile.isEmpty()) return where.addressFile;
  QString host = QStringLiteral("unix");
  QString number = QStringLiteral("0");
  if (!where.waylandDisplay.isEmpty()) {
    number = where.waylandDisplay;
  } else if (!where.display.isEmpty()) {
    // host:number.screen, the screen left out.
    const qsizetype colon = where.display.indexOf(u':');
    if (colon < 0) {
      host = where.display;
    } else {
      if (colon > 0) host = where.display.left(colon);
      number = where.display.mid(colon + 1);
      number.truncate(number.indexOf(u'.') < 0 ? number.size() : number.indexOf(u'.'));
    }
  }
  return QDir(where.configHome)
      .filePath(QStringLiteral("ibus/bus/%1-%2-%3").arg(where.machineId, host, number));
}

QString addressInFile(const QByteArray& content) {
  for (const QByteArray& raw : content.split('\n')) {
    const QByteArray line = raw.trimmed();
    const QByteArray key = "IBUS_ADDRESS=";
    if (line.startsWith(key)) return QString::fromUtf8(line.mid(key.size())).trimmed();
  }
  return {};
}

QString modeProperty(const QString& engine, int mode) {
  // Mozc's engines: mozc-jp, and mozc-on / mozc-off in later releases.
  if (!engine.startsWith(QLatin1String("mozc"))) return {};
  return mode == forms::ime::kOpen ? QStringLiteral("InputMode.Hiragana")
                                   : QStringLiteral("InputMode.Direct");
}

Outcome switchEngine(int mode, int timeoutMs) {
  QString why;
  if (!reach(timeoutMs, &why)) return {Result::kNoFramework, why};
  QDBusConnection bus(QString::fromLatin1(kConnection));
  // The calls reach IBus, and the engine, in this order, and no field of
  // this program takes IBus's focus meanwhile (setMode runs between prompts;
  // a blocking call handles no events). But a focus change of another
  // client, or one that Qt's own context sent before setMode began, can
  // reach IBus between two of them and take the engine: GetEngine then
  // names no engine, or a property goes to a context without one and is
  // lost. A GetEngine before and after the property tells whether the
  // engine was here; if not, the switch is made again after a pause. IBus
  // ignores a FocusIn of a context that it still counts as focused (it
  // does, when another one took the focus from it), so a FocusOut comes
  // first.
  Outcome outcome{Result::kNoSwitch, QStringLiteral("no engine")};
  bool lost = false;
  for (std::size_t attempt = 0; attempt <= kPausesMs.size() && !lost; ++attempt) {
    if (attempt > 0) {
      bus.send(contextCall("FocusOut"));
      QThread::msleep(kPausesMs[attempt - 1]);
    }
    bus.send(contextCall("FocusIn"));
    const QDBusMessage engine = bus.call(contextCall("GetEngine"), QDBus::Block, timeoutMs);
    lost = gone(engine);
    if (engine.type() != QDBusMessage::ReplyMessage) {
      outcome = {noAnswer(engine) ? Result::kNoFramework : Result::kNoSwitch,
                 QStringLiteral("no engine (") + said(engine) + u')'};
      if (noAnswer(engine)) break;
      continue;
    }
    const QString name = engineName(engine);
    if (name.isEmpty() || name == QLatin1String(kNoEngine)) {
      outcome = {Result::kNoSwitch, QStringLiteral("no engine at its input context (%1)")
                                        .arg(name.isEmpty() ? QStringLiteral("none") : name)};
      continue;
    }
    const QString property = modeProperty(name, mode);
    if (property.isEmpty()) {
      outcome = {Result::kNoSwitch,
                 QStringLiteral("engine %1 has no input mode known here").arg(name)};
      break;
    }
    // Mozc 2.29 (Debian 13's) ignores its "InputMode.Direct" while on; its
    // on/off key turns it off there and in 2.28. So the way to direct input
    // is on first (a known state), then the key; the property only when
    // the engine did not take the key (a keymap without it).
    const bool viaKey = mode != forms::ime::kOpen;
    const QString first = viaKey ? modeProperty(name, forms::ime::kOpen) : property;
    QDBusMessage reply =
        bus.call(contextCall("PropertyActivate", {first, QVariant::fromValue(kPropertyChecked)}),
                 QDBus::Block, timeoutMs);
    if (viaKey && reply.type() == QDBusMessage::ReplyMessage) {
      reply = bus.call(contextCall("ProcessKeyEvent",
                                   {QVariant::fromValue(kToggleKeyval),
                                    QVariant::fromValue(kToggleKeycode), QVariant::fromValue(0U)}),
                       QDBus::Block, timeoutMs);
      const bool taken = reply.type() == QDBusMessage::ReplyMessage &&
                         !reply.arguments().isEmpty() && reply.arguments().first().toBool();
      if (reply.type() == QDBusMessage::ReplyMessage) {
        bus.call(contextCall("ProcessKeyEvent", {QVariant::fromValue(kToggleKeyval),
                                                 QVariant::fromValue(kToggleKeycode),
                                                 QVariant::fromValue(kReleaseMask)}),
                 QDBus::Block, timeoutMs);
      }
      if (reply.type() == QDBusMessage::ReplyMessage && !taken) {
        reply = bus.call(
            contextCall("PropertyActivate", {property, QVariant::fromValue(kPropertyChecked)}),
            QDBus::Block, timeoutMs);
      }
    }
    lost = gone(reply);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      outcome = {noAnswer(reply) ? Result::kNoFramework : Result::kRefused, said(reply)};
      break;
    }
    const QDBusMessage after = bus.call(contextCall("GetEngine"), QDBus::Block, timeoutMs);
    lost = gone(after);
    if (after.type() == QDBusMessage::ReplyMessage && engineName(after) == name) {
      outcome = {Result::kSwitched, QStringLiteral("engine ") + name};
      break;
    }
    outcome = {
        noAnswer(after) ? Result::kNoFramework : Result::kNoSwitch,
        QStringLiteral("engine ") + name + QStringLiteral(", taken by another input context")};
    if (noAnswer(after)) break;
  }
  bus.send(contextCall("FocusOut"));
  if (lost) forget();
  return outcome;
}

}  // namespace desktop::ibus
