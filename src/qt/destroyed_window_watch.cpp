// SPDX-License-Identifier: MIT
#include "qt/destroyed_window_watch.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

namespace forms {

DestroyedWindowWatch::DestroyedWindowWatch(WId window, std::function<void()> onDestroyed)
    : window_(window), onDestroyed_(std::move(onDestroyed)) {
  // Elsewhere installed_ stays false, and the destructor then has no filter to remove.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  // Qt selects StructureNotify on its top-level windows, so their
  // DestroyNotify reaches the application's native event filters.
  QCoreApplication::instance()->installNativeEventFilter(this);
  installed_ = true;
}

DestroyedWindowWatch::~DestroyedWindowWatch() {
  // The watch may outlive the application object, which is then no longer there to remove the
  // filter from.
  if (installed_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool DestroyedWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (destroyed_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks an event that a client sent with SendEvent; masking it off leaves the
  // event type.
  if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroy = static_cast<const xcb_destroy_notify_event_t*>(message);
  if (destroy->window != window_) return false;
  // Set before the callback, so that an event loop run inside it cannot start it a second time.
  destroyed_ = true;
  onDestroyed_();
  return false;
}

}  // namespace forms
