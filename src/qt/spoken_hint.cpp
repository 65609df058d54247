// SPDX-License-Identifier: MIT
#include "qt/spoken_hint.h"

#include <QLabel>
#include <QWidget>

#include "qt/announcer.h"

namespace forms {

void presentHint(QWidget* field, QLabel* line, const QString& hint, bool refusedNow) {
  if (line->text() != hint) line->setText(hint);
  // Raises the description's change event itself.
  field->setAccessibleDescription(hint);
  if (refusedNow && !hint.isEmpty() && field->window()->isActiveWindow()) {
    announce(field, hint, Urgency::Assertive);
  }
}

}  // namespace forms
