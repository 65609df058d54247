// SPDX-License-Identifier: MIT
// Makes a window the active one at once, as a window manager would, so that a
// test can look at what the activation changed right after it. Qt has marked
// QApplication::setActiveWindow deprecated in favour of QWidget::activateWindow,
// which only asks the platform and activates later; for a test that watches
// the order of activations this synchronous form is the one wanted.
#pragma once

#include <QApplication>
#include <QWidget>

namespace qt_testing {

inline void activateNow(QWidget* window) {
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(window);
  QT_WARNING_POP
}

}  // namespace qt_testing
