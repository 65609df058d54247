// SPDX-License-Identifier: MIT
#include "qt/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <QtGlobal>

namespace forms {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void announce(QWidget* source, const QString& text, Urgency urgency) {
  if (!source || text.isEmpty()) return;
  QAccessibleAnnouncementEvent event(source, text);
  event.setPoliteness(urgency == Urgency::Assertive ? QAccessible::AnnouncementPoliteness::Assertive
                                                    : QAccessible::AnnouncementPoliteness::Polite);
  QAccessible::updateAccessibility(&event);
}

#else

namespace {

const QString kName = QStringLiteral("announcement");

// A notification of a window: it takes no room and draws nothing; only its
// appearance, with the text as its name, is for assistive technology.
class Notification final : public QWidget {
 public:
  explicit Notification(QWidget* window) : QWidget(window) {
    setObjectName(kName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
  }
  QString text;
};

class NotificationAccessible final : public QAccessibleWidget {
 public:
  explicit NotificationAccessible(Notification* n)
      : QAccessibleWidget(n, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<Notification*>(widget())->text;
    return {};
  }
};

QAccessibleInterface* notificationInterface(const QString&, QObject* object) {
  if (auto* n = dynamic_cast<Notification*>(object)) return new NotificationAccessible(n);
  return nullptr;
}

}  // namespace

void announce(QWidget* source, const QString& text, Urgency) {
  if (!source || text.isEmpty()) return;
  static const bool installed = [] {
    QAccessible::installFactory(notificationInterface);
    return true;
  }();
  (void)installed;
  QWidget* window = source->window();
  auto* notification =
      dynamic_cast<Notification*>(window->findChild<QWidget*>(kName, Qt::FindDirectChildrenOnly));
  if (!notification) {
    notification = new Notification(window);
    // Assistive technology may have asked for the widget's interface while
    // it was being constructed, as a plain widget; that one goes.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(notification);
    if (made && made->role() != QAccessible::Notification) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
  }
  notification->hide();
  notification->text = text;
  notification->show();
}

#endif

}  // namespace forms
