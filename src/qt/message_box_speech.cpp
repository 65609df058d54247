// SPDX-License-Identifier: MIT
#include "qt/message_box_speech.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMessageBox>
#include <QtGlobal>

namespace forms {
namespace {

// The name QMessageBox gives the label that shows its text.
const QString kMessageLabel = QStringLiteral("qt_msgbox_label");

// The message's label: its text, and the box it describes. Qt up to 6.7
// has no description relation; "label for" the box is the nearest (the box
// keeps its title as name: only the box's own relations name it).
class MessageLabelAccessible final : public QAccessibleWidget {
 public:
  explicit MessageLabelAccessible(QLabel* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto found = QAccessibleWidget::relations(match);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    constexpr QAccessible::Relation kDescribes = QAccessible::DescriptionFor;
#else
    constexpr QAccessible::Relation kDescribes = QAccessible::Labelled;
#endif
    if (match & kDescribes) {
      if (QAccessibleInterface* box = QAccessible::queryAccessibleInterface(widget()->window())) {
        found.append({box, kDescribes});
      }
    }
    return found;
  }
};

QAccessibleInterface* messageLabelInterface(const QString&, QObject* object) {
  auto* label = qobject_cast<QLabel*>(object);
  if (!label || label->objectName() != kMessageLabel ||
      !qobject_cast<QMessageBox*>(label->window())) {
    return nullptr;
  }
  return new MessageLabelAccessible(label);
}

}  // namespace

void describeMessage(QMessageBox& box, const QString& message) {
  static const bool installed = [] {
    QAccessible::installFactory(messageLabelInterface);
    return true;
  }();
  (void)installed;
  box.setAccessibleDescription(message);
  // An interface made for the label before the factory was there goes.
  if (auto* label = box.findChild<QLabel*>(kMessageLabel)) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
    if (made && !dynamic_cast<MessageLabelAccessible*>(made)) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
  }
}

}  // namespace forms
