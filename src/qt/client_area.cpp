// SPDX-License-Identifier: MIT
#include "qt/client_area.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>

#include "qt/form_window.h"

namespace forms {

ClientArea::ClientArea(FormWindow* form) : QObject(form), form_(form) {
  setObjectName(QStringLiteral("client area"));
  form->installEventFilter(this);
}

bool ClientArea::hasFocus() const {
  return form_->isActiveWindow() && QApplication::focusWidget() == form_;
}

void ClientArea::tellFocus() {
  if (!hasFocus()) return;
  QAccessibleEvent focused(this, QAccessible::Focus);
  QAccessible::updateAccessibility(&focused);
}

bool ClientArea::eventFilter(QObject* watched, QEvent* event) {
  // Qt tells the window's own focus once the focus-in event has been
  // handled; the client area's comes after it, so it is the last told.
  if (watched == form_ && event->type() == QEvent::FocusIn) {
    QMetaObject::invokeMethod(this, &ClientArea::tellFocus, Qt::QueuedConnection);
  }
  return false;
}

}  // namespace forms
