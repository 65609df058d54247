// SPDX-License-Identifier: MIT
#include "linux/input_method_framework.h"

#include <QStringList>
#include <optional>

namespace desktop {
namespace {

// What one front end's name tells: a framework, or nothing (the input goes
// on to another front end, or to none).
std::optional<ImFramework> frameworkNamed(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == u"fcitx" || n == u"fcitx5") return ImFramework::kFcitx5;
  if (n == u"ibus") return ImFramework::kIBus;
  // An empty name also decides nothing, so an unset variable leaves the choice to the next source.
  if (n.isEmpty() || n == u"xim" || n == u"wayland" || n == u"waylandgtk" || n == u"compose" ||
      n == u"simple" || n == u"none") {
    return std::nullopt;
  }
  // An unknown name still ends the search: with QT_IM_MODULE=uim the result is kOther, and neither
  // GTK_IM_MODULE nor the bus is asked.
  return ImFramework::kOther;
}

QString firstEntry(const QString& list, QChar separator) {
  for (const QString& entry : list.split(separator, Qt::SkipEmptyParts)) {
    if (!entry.trimmed().isEmpty()) return entry.trimmed();
  }
  return {};
}

// "@im=NAME" (other modifiers may follow), or empty.
QString xInputMethod(const QString& modifiers) {
  const qsizetype at = modifiers.indexOf(QLatin1String("@im="));
  if (at < 0) return {};
  // Without a further '@', indexOf gives -1 and left(-1) keeps the whole rest; "@im=fcitx@x=1"
  // leaves "fcitx@x=1" here, which is cut after five characters to "fcitx".
  const QString rest = modifiers.mid(at + 4);
  return rest.left(rest.indexOf(u'@')).trimmed();
}

}  // namespace

ImSettings ImSettings::fromEnvironment() {
  return {qEnvironmentVariable("QT_IM_MODULES"), qEnvironmentVariable("QT_IM_MODULE"),
          qEnvironmentVariable("GTK_IM_MODULE"), qEnvironmentVariable("XMODIFIERS")};
}

ImFrameworkChoice chooseImFramework(const ImSettings& settings,
                                    const std::function<bool(const QString&)>& busHasName) {
  // Only the first non-blank entry counts: "wayland;ibus" yields "wayland", which decides nothing,
  // and its "ibus" is not looked at. QT_IM_MODULE is used only when the list has no such entry.
  const QString qt = firstEntry(settings.qtModules, u';');
  const QString qtModule = qt.isEmpty() ? settings.qtModule.trimmed() : qt;
  const char* qtSource = qt.isEmpty() ? "QT_IM_MODULE" : "QT_IM_MODULES";
  const std::pair<QString, const char*> gtk{firstEntry(settings.gtkModule, u':'), "GTK_IM_MODULE"};
  const std::pair<QString, const char*> x{xInputMethod(settings.xModifiers), "XMODIFIERS"};
  // Qt told to use XIM reaches the X server's framework, whatever GTK's is.
  const bool viaX = qtModule.compare(u"xim", Qt::CaseInsensitive) == 0;
  for (const auto& [name, source] :
       {std::pair{qtModule, qtSource}, viaX ? x : gtk, viaX ? gtk : x}) {
    if (const auto framework = frameworkNamed(name)) {
      return {*framework, name, QString::fromLatin1(source)};
    }
  }
  // Fcitx5 is asked for first, so it wins when both names have owners. An empty busHasName skips
  // the bus and leaves the default kNone.
  for (const auto& [framework, busName] : {std::pair{ImFramework::kFcitx5, kFcitx5BusName},
                                           std::pair{ImFramework::kIBus, kIBusBusName}}) {
    if (busHasName && busHasName(QString::fromLatin1(busName))) {
      return {framework, QString::fromLatin1(busName), QStringLiteral("the session bus")};
    }
  }
  return {};
}

}  // namespace desktop
