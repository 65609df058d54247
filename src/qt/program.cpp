// SPDX-License-Identifier: MIT
#include "toolkit/program.h"

#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "linux/program_path.h"
#include "linux/wayland_graphics.h"
#include "linux/x11_window_titles.h"
#include "qt/fonts.h"
#include "qt/qt_toolkit.h"
#include "toolkit/run_messages.h"

namespace forms {
namespace {

std::string executablePath(char** argv) {
  std::string path = desktop::ownExecutablePath();
  if (!path.empty()) return path;
  return argv && argv[0] ? argv[0] : "zorvane";
}

std::string g_programName;

const char* displayName() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  return wayland && *wayland ? wayland : x11 && *x11 ? x11 : "(none named)";
}

QtMessageHandler g_defaultMessages = nullptr;

// Whether the person asked for messages: logging rules of their own, or a
// message of one of our categories (off unless the rules turn it on).
bool messagesAskedFor(const QMessageLogContext& context) {
  if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) return true;
  return context.category && std::string_view(context.category).starts_with("zorvane.");
}

// Until the window is up, Qt's own messages are held back unless they were
// asked for, and a fatal one (no display server, no usable platform plugin)
// ends the run with one clear line instead of a core dump.
void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (messagesAskedFor(context) && g_defaultMessages) g_defaultMessages(type, context, message);
    return;
  }
  std::fprintf(stderr, "%s: cannot open a window: no connection to the display %s\n",
               g_programName.c_str(), displayName());
  std::fflush(stderr);
  ::_exit(kNoWindowStatus);
}

// Qt paints widgets only on screens of 15 bits a pixel or more (true
// colour); on a colour-palette screen (8 bits or fewer) its windows stay black
// and painting a text field crashes. Such a screen is refused at start.
constexpr int kLeastScreenDepth = 15;

bool screenCanShowTheForm() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || screen->depth() >= kLeastScreenDepth) return true;
  std::fprintf(stderr,
               "%s: cannot open a window: the display %s shows %d-bit colour; "
               "at least %d-bit colour is needed\n",
               g_programName.c_str(), displayName(), screen->depth(), kLeastScreenDepth);
  return false;
}

bool haveDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int showCommandLineAnswer(std::string_view text) { return writeCommandLineAnswer(text, stdout); }

int runProgram(int argc, char** argv, const Program& program) {
  g_programName = programNameOf(executablePath(argv));
  if (!haveDisplay()) {
    std::fprintf(stderr,
                 "%s: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n",
                 g_programName.c_str());
    return kNoWindowStatus;
  }
  g_defaultMessages = qInstallMessageHandler(startUpMessages);
  const bool sharedMemoryOnly = desktop::keepWaylandToSharedMemory();
  // The desktop's own platform theme is left out unless the user names one
  // (QT_QPA_PLATFORMTHEME): on GNOME it is GTK 3's, which nearly doubles the
  // time to the first frame (+65 ms), takes 13 MiB more, loads Mesa with the
  // first dialog, and gives the program nothing but GNOME's button order
  // and icons in its dialogs (it uses no native dialog). The form and the
  // dialogs keep the look they have on every desktop.
  const char* theme = std::getenv("QT_QPA_PLATFORMTHEME");
  if (!theme || !*theme) QGuiApplication::setDesktopSettingsAware(false);
  // The program takes no options, so Qt's own (-display, -platform,
  // -qwindowtitle and the like) are not obeyed either: Qt is given the
  // program's name alone, and the arguments stay as the shell left them.
  static std::string qtName = argc > 0 && argv[0] ? argv[0] : g_programName;
  static int qtArgc = 1;
  static char* qtArgv[] = {qtName.data(), nullptr};
  QApplication app(qtArgc, qtArgv);
  desktop::settleWaylandBuffers(sharedMemoryOnly);
  if (!screenCanShowTheForm()) return kNoWindowStatus;
  desktop::keepX11WindowTitlesReadable();
  if (!program.desktopFileName.empty()) {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(
        program.desktopFileName.data(), static_cast<qsizetype>(program.desktopFileName.size())));
  }
  installFaceSubstitutes();
  warnWithoutJapaneseFace();
  // What QApplication::exec() would do: the toolkit runs its own wait for
  // events, and screen readers find the program through this root.
  QAccessible::setRootObject(&app);

  QtToolkit toolkit(g_programName);
  if (!toolkit.openMainForm(program.mainForm, program.procedures(toolkit))) {
    return toolkit.reportNoWindow();
  }
  toolkit.showMainForm();
  qInstallMessageHandler(nullptr);
  toolkit.run([&] { program.startUp(toolkit); });
}

}  // namespace forms
