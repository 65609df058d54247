// SPDX-License-Identifier: MIT
// The input-method switch, against a framework that stands in for fcitx5's
// controller on a session bus of the test's own.
#include "linux/input_method.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

#include "qt/input_dialog.h"
#include "qt/modal_dialog.h"

using desktop::InputMethodControl;
using dialogs_testing::child;
using dialogs_testing::whenModal;

class FakeController : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")

 public:
  std::atomic<int> activations{0}, deactivations{0};
  std::atomic<bool> refuse{false};
  // Mozc's state, as the engine keeps it: on (a kana mode) or off (direct).
  // Mozc 2.29 ignores "InputMode.Direct" while on, 2.28 honours it; its
  // keymaps turn it on and off with Zenkaku_Hankaku, unless a user's has not.
  std::atomic<bool> on{false};
  std::atomic<bool> directWhileOn{false};
  std::atomic<bool> toggleKey{true};
  std::atomic<int> stallMs{0};
  // DebugInfo: offered when listsContexts; the program's focused context
  // (taking the input method) is listed from question number listedFrom on.
  std::atomic<bool> listsContexts{false};
  std::atomic<int> listedFrom{1}, questions{0}, activationsWhenFirstListed{-1};
  // Whether the prompt's listed context has the focus (false: fcitx5 took it
  // away just after giving it).
  std::atomic<bool> promptFocused{true};

 public Q_SLOTS:
  void Activate() { answer(activations); }
  void Deactivate() { answer(deactivations); }
  int State() { return 1; }
  QString DebugInfo() {
    if (!listsContexts) {
      sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method"));
      return {};
    }
    const QString form =
        QStringLiteral("  IC [01] program:%1 frontend:dbus cap:1000000003e focus:%2\n");
    const QString prompt =
        QStringLiteral("  IC [02] program:%1 frontend:dbus cap:6000003e focus:%2\n");
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (++questions < listedFrom) return form.arg(program, QStringLiteral("1"));
    if (activationsWhenFirstListed < 0) activationsWhenFirstListed = activations.load();
    return form.arg(program, QStringLiteral("0")) +
           prompt.arg(program, promptFocused ? QStringLiteral("1") : QStringLiteral("0"));
  }

 private:
  void answer(std::atomic<int>& count) {
    ++count;
    if (stallMs > 0) QThread::msleep(static_cast<unsigned long>(stallMs.load()));
    if (refuse) sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed"));
  }
};

// IBus's bus and one input context, as far as the switch uses them: the
// engine is at the context while it has the focus, unless taken away. A
// context without the engine is named "dummy", as IBus 1.5 names it (older
// releases answer with an error).
class FakeIBusBus : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus")

 public Q_SLOTS:
  QDBusObjectPath CreateInputContext(const QString&) {
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/IBus/InputContext_1"));
  }
};

class FakeIBusContext : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus.InputContext")

 public:
  QString engine = QStringLiteral("mozc-jp");  // empty: none
  std::atomic<int> takeAway{0};  // times another context takes the engine at PropertyActivate
  // Times another context takes the engine between a FocusIn and the
  // GetEngine after it.
  std::atomic<int> elsewhere{0};
  std::atomic<bool> noEngineIsError{false};  // as older releases answer
  std::atomic<bool> refuse{false};
  // Mozc's state, as the engine keeps it: on (a kana mode) or off (direct).
  // Mozc 2.29 ignores "InputMode.Direct" while on, 2.28 honours it; its
  // keymaps turn it on and off with Zenkaku_Hankaku, unless a user's has not.
  std::atomic<bool> on{false};
  std::atomic<bool> directWhileOn{false};
  std::atomic<bool> toggleKey{true};
  QStringList activated() {
    const QMutexLocker lock(&mutex_);
    return activated_;
  }

 public Q_SLOTS:
  void SetCapabilities(uint) {}
  // As IBus: a context that another one took the focus (and the engine)
  // from still counts as focused itself, and a FocusIn then changes nothing.
  void FocusIn() {
    if (focused_.exchange(true)) return;
    engineHere_ = true;
  }
  void FocusOut() { focused_ = engineHere_ = false; }
  QDBusVariant GetEngine() {
    if (engineHere_ && elsewhere > 0) {
      --elsewhere;
      engineHere_ = false;
    }
    const bool here = engineHere_ && !engine.isEmpty();
    if (!here && noEngineIsError) {
      sendErrorReply(QDBusError::Failed, QStringLiteral("Input context does not have engine."));
      return {};
    }
    QDBusArgument description;
    description.beginStructure();
    description << QStringLiteral("IBusEngineDesc") << QVariantMap()
                << (here ? engine : QStringLiteral("dummy")) << QStringLiteral("long name");
    description.endStructure();
    return QDBusVariant(QVariant::fromValue(description));
  }
  void PropertyActivate(const QString& name, uint) {
    {
      const QMutexLocker lock(&mutex_);
      activated_ << name;
    }
    if (takeAway > 0) {
      --takeAway;
      engineHere_ = false;
    }
    if (refuse) {
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed"));
      return;
    }
    if (!engineHere_) return;
    if (name == u"InputMode.Hiragana") on = true;
    if (name == u"InputMode.Direct" && (directWhileOn || !on)) on = false;
  }
  bool ProcessKeyEvent(uint keyval, uint, uint state) {
    {
      const QMutexLocker lock(&mutex_);
      activated_ << QStringLiteral("key %1%2").arg(keyval, 0, 16).arg(state ? " up" : "");
    }
    if (!engineHere_ || !toggleKey || keyval != 0xff2a) return false;
    if (state == 0) on = !on;
    return state == 0;
  }

 private:
  std::atomic<bool> focused_{false}, engineHere_{false};
  QMutex mutex_;
  QStringList activated_;
};

namespace {

// A session bus of the test's own, which nothing else can start services on.
class PrivateBus {
 public:
  bool start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty() || !dir_.isValid()) return false;
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly)) return false;
    config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                     .arg(dir_.path())
                     .toUtf8());
    config.close();
    daemon_.start(program, {QStringLiteral("--config-file=") + config.fileName(),
                            QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return false;
    while (!daemon_.canReadLine()) {
      if (!daemon_.waitForReadyRead(5000)) return false;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  const QString& address() const { return address_; }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
};

// The stand-in framework: its controller answers on a thread of its own, as
// the real one answers from another process.
class FakeFramework {
 public:
  explicit FakeFramework(const QString& address)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("fake-framework"))) {
    controller_->moveToThread(&thread_);
    thread_.start();
    registered_ = bus_.registerObject(QStringLiteral("/controller"), controller_,
                                      QDBusConnection::ExportAllSlots) &&
                  bus_.registerService(QStringLiteral("org.fcitx.Fcitx5"));
  }
  ~FakeFramework() {
    bus_.unregisterService(QStringLiteral("org.fcitx.Fcitx5"));
    bus_.unregisterObject(QStringLiteral("/controller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-framework"));
    controller_->deleteLater();
    thread_.quit();
    thread_.wait();
  }
  bool registered() const { return registered_; }
  FakeController& controller() { return *controller_; }

 private:
  QDBusConnection bus_;
  QThread thread_;
  FakeController* controller_ = new FakeController;
  bool registered_ = false;
};

// The stand-in IBus, answering from a thread of its own on the test's bus.
class FakeIBus {
 public:
  explicit FakeIBus(const QString& address)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("fake-ibus"))) {
    bus_object_->moveToThread(&thread_);
    context_->moveToThread(&thread_);
    thread_.start();
    registered_ = bus_.registerObject(QStringLiteral("/org/freedesktop/IBus"), bus_object_,
                                      QDBusConnection::ExportAllSlots) &&
                  bus_.registerObject(QStringLiteral("/org/freedesktop/IBus/InputContext_1"),
                                      context_, QDBusConnection::ExportAllSlots) &&
                  bus_.registerService(QStringLiteral("org.freedesktop.IBus"));
  }
  ~FakeIBus() {
    bus_.unregisterService(QStringLiteral("org.freedesktop.IBus"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/IBus/InputContext_1"));
    bus_.unregisterObject(QStringLiteral("/org/freedesktop/IBus"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-ibus"));
    bus_object_->deleteLater();
    context_->deleteLater();
    thread_.quit();
    thread_.wait();
  }
  bool registered() const { return registered_; }
  FakeIBusContext& context() { return *context_; }

 private:
  QDBusConnection bus_;
  QThread thread_;
  FakeIBusBus* bus_object_ = new FakeIBusBus;
  FakeIBusContext* context_ = new FakeIBusContext;
  bool registered_ = false;
};

bool acceptsInputMethod(QWidget* field) {
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(field, &query);
  return query.value(Qt::ImEnabled).toBool();
}

// Opens a prompt that follows `control` and runs `steps` in its field.
void promptWith(const InputMethodControl& control, std::function<void(QLineEdit*)> steps) {
  whenModal([steps = std::move(steps)](QWidget* dialog) {
    auto* field = child<QLineEdit>(dialog, "promptField");
    ASSERT_NE(field, nullptr);
    steps(field);
    QTest::keyClick(field, Qt::Key_Escape);
  });
  forms::runInputDialog(nullptr, text::Text("t"), text::Text("p"), text::Text(), control);
}

TEST(InputMethodWithoutBus, ModesAreRememberedQuietly) {
  ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
  InputMethodControl control;
  EXPECT_EQ(control.mode(), 0);
  EXPECT_TRUE(control.japaneseInput());
  EXPECT_TRUE(control.setMode(forms::ime::kClosed));
  EXPECT_EQ(control.mode(), forms::ime::kClosed);
  EXPECT_FALSE(control.japaneseInput());
  EXPECT_TRUE(control.setMode(forms::ime::kOpen));
  EXPECT_TRUE(control.japaneseInput());
  for (const int bad : {0, 3, -1}) {
    EXPECT_FALSE(InputMethodControl::isMode(bad));
    EXPECT_FALSE(control.setMode(bad));
    EXPECT_EQ(control.mode(), forms::ime::kOpen);
  }
}

class InputMethodOnBus : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    bus_ = new PrivateBus;
    if (bus_->start()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
  }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  void SetUp() override {
    ASSERT_FALSE(bus_->address().isEmpty()) << "dbus-daemon could not be started";
  }
  static PrivateBus* bus_;
};
PrivateBus* InputMethodOnBus::bus_ = nullptr;

TEST_F(InputMethodOnBus, NoFrameworkOnTheBusIsQuiet) {
  InputMethodControl control;
  EXPECT_TRUE(control.setMode(forms::ime::kOpen));
  EXPECT_TRUE(control.setMode(forms::ime::kClosed));
}

TEST_F(InputMethodOnBus, SwitchesTheFrameworkOnAndOff) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  InputMethodControl control;
  EXPECT_TRUE(control.setMode(forms::ime::kOpen));
  EXPECT_EQ(framework.controller().activations, 1);
  EXPECT_TRUE(control.setMode(forms::ime::kClosed));
  EXPECT_EQ(framework.controller().deactivations, 1);
  EXPECT_EQ(framework.controller().activations, 1);
}

TEST_F(InputMethodOnBus, RefusalIsReported) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  framework.controller().refuse = true;
  InputMethodControl control;
  EXPECT_FALSE(control.setMode(forms::ime::kOpen));
  EXPECT_FALSE(control.setMode(forms::ime::kClosed));
}

TEST_F(InputMethodOnBus, FrameworkThatDoesNotAnswerDoesNotHoldThePrompt) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  framework.controller().stallMs = 1000;  // longer than setMode waits
  InputMethodControl control;
  EXPECT_TRUE(control.setMode(forms::ime::kOpen));
  EXPECT_EQ(framework.controller().activations, 1);
}

TEST_F(InputMethodOnBus, PromptFieldIsSwitchedAgainOnceFocused) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  FakeController& c = framework.controller();
  InputMethodControl control;

  ASSERT_TRUE(control.setMode(forms::ime::kOpen));
  promptWith(control, [&](QLineEdit* field) {
    EXPECT_TRUE(acceptsInputMethod(field));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.activations >= 2; }, 5000));
  });
  EXPECT_EQ(c.deactivations, 0);

  ASSERT_TRUE(control.setMode(forms::ime::kClosed));
  promptWith(control, [&](QLineEdit* field) {
    EXPECT_FALSE(acceptsInputMethod(field));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.deactivations >= 2; }, 5000));
  });
}

TEST_F(InputMethodOnBus, PromptFieldIsSwitchedOnceFcitx5HasItsContext) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  FakeController& c = framework.controller();
  c.listsContexts = true;
  c.listedFrom = 4;  // the front end creates the context late
  InputMethodControl control;

  ASSERT_TRUE(control.setMode(forms::ime::kOpen));
  ASSERT_EQ(c.activations, 1);
  promptWith(control, [&](QLineEdit*) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.activations >= 2; }, 5000));
  });
  EXPECT_GE(c.questions, 4);
  // Not switched before fcitx5 listed the prompt's context, then once.
  EXPECT_EQ(c.activationsWhenFirstListed, 1);
  EXPECT_EQ(c.activations, 2);
}

// Counts the focus a widget gets back from a popup, and hands each one to
// fcitx5 as its Qt front end does.
class RefocusWatch : public QObject {
 public:
  RefocusWatch(QWidget* field, FakeController& controller) : controller_(controller) {
    field->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
      ++refocuses;
      controller_.promptFocused = true;
    }
    return false;
  }
  int refocuses = 0;

 private:
  FakeController& controller_;
};

TEST_F(InputMethodOnBus, PromptFieldTakesTheFocusAgainWhenFcitx5DropsIt) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  FakeController& c = framework.controller();
  c.listsContexts = true;
  c.listedFrom = 2;  // made after the field got the focus, as a new window's
  c.promptFocused = false;
  InputMethodControl control;

  ASSERT_TRUE(control.setMode(forms::ime::kOpen));
  promptWith(control, [&](QLineEdit* field) {
    field->setText(QStringLiteral("abc"));
    field->setSelection(1, 2);
    RefocusWatch watch(field, c);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.activations >= 2; }, 4000));
    // Once: fcitx5 then lists the context with the focus, and the switch
    // reaches it before the bound of a context that never comes.
    EXPECT_EQ(watch.refocuses, 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("bc"));
  });
  EXPECT_EQ(c.activations, 2);

  // A field without the input method is not refocused: its keys reach it
  // directly whichever context fcitx5 has.
  c.promptFocused = false;
  ASSERT_TRUE(control.setMode(forms::ime::kClosed));
  promptWith(control, [&](QLineEdit* field) {
    RefocusWatch watch(field, c);
    QTest::qWait(500);
    EXPECT_EQ(watch.refocuses, 0);
  });
}

// What the input-method log says meanwhile.
class LogCapture {
 public:
  LogCapture() {
    QLoggingCategory::setFilterRules(QStringLiteral("zorvane.inputmethod.info=true"));
    lines().clear();
    previous_ = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& where, const QString& message) {
          if (QLatin1String(where.category) == QLatin1String("zorvane.inputmethod")) {
            lines() << message;
          }
        });
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
  }
  static QStringList& lines() {
    static QStringList said;
    return said;
  }

 private:
  QtMessageHandler previous_;
};

TEST_F(InputMethodOnBus, FrameworkNamedByTheDesktopIsTheOneSwitched) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  qputenv("IBUS_ADDRESS", "unix:path=/nonexistent/ibus");
  const struct {
    const char* module;
    bool named;  // told in the log as a framework no program can switch
  } cases[] = {{"uim", true}, {"ibus", false}};
  for (const auto& c : cases) {
    qputenv("QT_IM_MODULE", c.module);
    LogCapture log;
    InputMethodControl control;
    // Neither is an error, and fcitx5, though running, is not the desktop's.
    EXPECT_TRUE(control.setMode(forms::ime::kOpen)) << c.module;
    EXPECT_TRUE(control.setMode(forms::ime::kClosed)) << c.module;
    EXPECT_EQ(framework.controller().activations, 0) << c.module;
    EXPECT_EQ(framework.controller().deactivations, 0) << c.module;
    const QString said = LogCapture::lines().join(u'\n');
    EXPECT_EQ(
        said.contains(QStringLiteral("framework uim (named by QT_IM_MODULE) cannot be switched")),
        c.named)
        << said.toStdString();
    if (!c.named) {
      EXPECT_TRUE(said.contains(QStringLiteral("no input-method framework to switch: IBus")))
          << said.toStdString();
    }
  }
  qunsetenv("QT_IM_MODULE");
  qunsetenv("IBUS_ADDRESS");
}

// IBus on the test's bus (its address in IBUS_ADDRESS), named by QT_IM_MODULE.
class IBusOnBus : public InputMethodOnBus {
 protected:
  void SetUp() override {
    InputMethodOnBus::SetUp();
    qputenv("IBUS_ADDRESS", bus_->address().toUtf8());
    qputenv("QT_IM_MODULE", "ibus");
  }
  void TearDown() override {
    qunsetenv("IBUS_ADDRESS");
    qunsetenv("QT_IM_MODULE");
  }
};

TEST_F(IBusOnBus, SwitchesMozcsInputMode) {
  FakeIBus ibus(bus_->address());
  ASSERT_TRUE(ibus.registered());
  const struct {
    bool directWhileOn, toggleKey, startsOn;
  } cases[] = {{false, true, false}, {false, true, true},  {true, true, false},
               {true, true, true},   {true, false, false}, {true, false, true}};
  for (const auto& c : cases) {
    FakeIBusContext& context = ibus.context();
    context.directWhileOn = c.directWhileOn;
    context.toggleKey = c.toggleKey;
    context.on = c.startsOn;
    const auto label = testing::Message() << c.directWhileOn << c.toggleKey << c.startsOn;
    InputMethodControl control;
    EXPECT_TRUE(control.setMode(forms::ime::kClosed)) << label;
    EXPECT_FALSE(context.on) << label;
    EXPECT_TRUE(control.setMode(forms::ime::kOpen)) << label;
    EXPECT_TRUE(context.on) << label;
    EXPECT_TRUE(control.setMode(forms::ime::kClosed)) << label;
    EXPECT_FALSE(context.on) << label;
  }
  // The key goes down and up; the property only when the key was not taken.
  const QStringList last = ibus.context().activated().mid(ibus.context().activated().size() - 4);
  EXPECT_EQ(last, QStringList({QStringLiteral("InputMode.Hiragana"), QStringLiteral("key ff2a"),
                               QStringLiteral("key ff2a up"), QStringLiteral("InputMode.Direct")}));
}

TEST_F(IBusOnBus, EngineTakenAwayMeanwhileIsSwitchedAgain) {
  FakeIBus ibus(bus_->address());
  ASSERT_TRUE(ibus.registered());
  ibus.context().takeAway = 2;
  ibus.context().on = true;
  InputMethodControl control;
  EXPECT_TRUE(control.setMode(forms::ime::kClosed));
  // Each take-away costs an attempt (a fallback property after a key that
  // no engine took is one too), and the last one turns Mozc off.
  EXPECT_GE(ibus.context().activated().count(QStringLiteral("InputMode.Hiragana")), 2);
  EXPECT_FALSE(ibus.context().on);
}

TEST_F(IBusOnBus, EngineAtAnotherContextIsAskedForAgain) {
  FakeIBus ibus(bus_->address());
  ASSERT_TRUE(ibus.registered());
  const struct {
    bool error;  // how IBus says that the context has no engine
    int elsewhere;
    bool switched;
  } cases[] = {{false, 1, true}, {false, 3, true}, {true, 2, true}, {false, 100, false}};
  for (const auto& c : cases) {
    FakeIBusContext& context = ibus.context();
    context.noEngineIsError = c.error;
    context.elsewhere = c.elsewhere;
    const int before = static_cast<int>(context.activated().size());
    LogCapture log;
    InputMethodControl control;
    EXPECT_TRUE(control.setMode(forms::ime::kOpen)) << c.elsewhere;
    EXPECT_EQ(context.activated().size() - before, c.switched ? 1 : 0) << c.elsewhere;
    if (!c.switched) {
      // Bounded: it gives up, and says so.
      EXPECT_TRUE(LogCapture::lines().join(u'\n').contains(QStringLiteral("no engine")))
          << LogCapture::lines().join(u'\n').toStdString();
    }
    context.elsewhere = 0;
  }
}

TEST_F(IBusOnBus, EngineWithoutKnownModesIsNamedNotSwitched) {
  FakeIBus ibus(bus_->address());
  ASSERT_TRUE(ibus.registered());
  for (const char* engine : {"xkb:us::eng", ""}) {
    ibus.context().engine = QString::fromUtf8(engine);
    LogCapture log;
    InputMethodControl control;
    EXPECT_TRUE(control.setMode(forms::ime::kOpen)) << engine;
    const QString said = LogCapture::lines().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("IBus cannot be switched by a program"))) << engine;
    if (*engine) {
      EXPECT_TRUE(said.contains(QString::fromUtf8(engine))) << said.toStdString();
    }
  }
  EXPECT_EQ(ibus.context().activated(), QStringList());
}

TEST_F(IBusOnBus, RefusalIsReported) {
  FakeIBus ibus(bus_->address());
  ASSERT_TRUE(ibus.registered());
  ibus.context().refuse = true;
  InputMethodControl control;
  EXPECT_FALSE(control.setMode(forms::ime::kOpen));
}

TEST_F(InputMethodOnBus, NothingIsSwitchedBeforeAModeIsSet) {
  FakeFramework framework(bus_->address());
  ASSERT_TRUE(framework.registered());
  InputMethodControl control;
  promptWith(control, [](QLineEdit* field) {
    EXPECT_TRUE(acceptsInputMethod(field));
    QTest::qWait(1000);  // longer than the field's settling delays
  });
  EXPECT_EQ(framework.controller().activations, 0);
  EXPECT_EQ(framework.controller().deactivations, 0);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Widgets draw off screen, also when the test runner lists the tests.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The bus is the test's own choice, never the desktop's.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  QTemporaryDir runtime;  // with no bus socket in it
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

#include "input_method_test.moc"
