// SPDX-License-Identifier: MIT
// Notices when another X client destroys one of our windows (for example
// `xdotool windowclose`, or a window manager's "kill"). Qt itself does not:
// the widget lives on with no window behind it, and nothing on the screen is
// left to close.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QAbstractNativeEventFilter>
#include <functional>

namespace forms {

class DestroyedWindowWatch final : public QAbstractNativeEventFilter {
 public:
  // Watches `window` (a native X window id) from now on, on the xcb platform;
  // elsewhere nothing can destroy a window behind the program's back and the
  // watch does nothing. `onDestroyed` runs once, from the event loop.
  DestroyedWindowWatch(WId window, std::function<void()> onDestroyed);
  ~DestroyedWindowWatch() override;
  DestroyedWindowWatch(const DestroyedWindowWatch&) = delete;
  DestroyedWindowWatch& operator=(const DestroyedWindowWatch&) = delete;

  bool destroyed() const { return destroyed_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  WId window_;
  std::function<void()> onDestroyed_;
  bool installed_ = false;
  bool destroyed_ = false;
};

}  // namespace forms
