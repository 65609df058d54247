// SPDX-License-Identifier: MIT
#include "linux/wayland_graphics.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <cstdlib>
#include <string_view>

#include "linux/wayland_globals.h"

namespace desktop {
namespace {

constexpr char kVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
// No plugin has this name: Qt loads none and draws into shared memory.
constexpr char kNoIntegration[] = "none";

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether the compositor draws the windows' decorations itself.
bool compositorDecorates() {
  return compositorOffers({"zxdg_decoration_manager_v1"}).value_or(false);
}

}  // namespace

namespace wayland_detail {

bool mayBeWayland(const char* qpaPlatform) {
  if (!qpaPlatform || !*qpaPlatform) return true;  // Qt chooses; Wayland among its choices
  // The first of a list ("wayland;xcb") is tried first; "wayland-egl" and
  // the like ask for a hardware integration by name and get it.
  const std::string_view first =
      std::string_view(qpaPlatform).substr(0, std::string_view(qpaPlatform).find(';'));
  return first == "wayland";
}

}  // namespace wayland_detail

bool keepWaylandToSharedMemory() {
  if (isSet(kVariable) || !wayland_detail::mayBeWayland(std::getenv("QT_QPA_PLATFORM"))) {
    return false;
  }
  // WAYLAND_SOCKET is a connection handed to this process; a look of our own
  // would take it away from Qt.
  if (!isSet("WAYLAND_DISPLAY") || isSet("WAYLAND_SOCKET")) return false;
  if (!compositorDecorates()) return false;
  return ::setenv(kVariable, kNoIntegration, 1) == 0;
}

void settleWaylandBuffers(bool kept) {
  if (!kept) return;
  // Qt reads the variable when it first asks for its buffer integration:
  // ask now, on Wayland only (elsewhere the question would load OpenGL).
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    QOpenGLContext::supportsThreadedOpenGL();
  }
  ::unsetenv(kVariable);
}

}  // namespace desktop
