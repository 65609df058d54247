// SPDX-License-Identifier: MIT
// Which input-method framework the desktop uses, from what the desktop tells
// its programs, in this order:
//
//   QT_IM_MODULES (its first entry), QT_IM_MODULE   the front end Qt loads
//   GTK_IM_MODULE                                   the one GTK loads
//   XMODIFIERS "@im=NAME"                           the X input-method server
//   names owned on the session bus                 a framework that runs
//
// The first variable that names a framework decides. Names that only pass
// the input on ("xim" to the X server of XMODIFIERS, "wayland" to the
// compositor, "compose" and "simple" to none) decide nothing; the bus is
// asked only when no variable named one.
#pragma once

#include <QString>
#include <functional>

namespace desktop {

enum class ImFramework {
  kNone,    // no framework named and none running
  kFcitx5,  // switched through fcitx5's controller on the session bus
  kIBus,    // switched through the engine of IBus's own bus
  kOther,   // named, but no program can switch it (uim, scim, kime...)
};

struct ImFrameworkChoice {
  ImFramework framework = ImFramework::kNone;
  QString name;    // as the desktop named it: "ibus", "uim", "org.fcitx.Fcitx5"
  QString source;  // where: "QT_IM_MODULE", "XMODIFIERS", "the session bus"
};

// The variables, as the process has them.
struct ImSettings {
  QString qtModules;   // QT_IM_MODULES, ';'-separated (Qt 6.7 and later)
  QString qtModule;    // QT_IM_MODULE
  QString gtkModule;   // GTK_IM_MODULE, ':'-separated in GTK 4
  QString xModifiers;  // XMODIFIERS
  static ImSettings fromEnvironment();
};

// `busHasName` tells whether a name has an owner on the session bus.
ImFrameworkChoice chooseImFramework(const ImSettings& settings,
                                    const std::function<bool(const QString&)>& busHasName);

// The bus names that tell a running framework.
inline constexpr char kFcitx5BusName[] = "org.fcitx.Fcitx5";
inline constexpr char kIBusBusName[] = "org.freedesktop.IBus";

}  // namespace desktop
