// SPDX-License-Identifier: MIT
#include "qt/spoken_hint.h"

#include <QLabel>
#include <QWidget>
#include <QtGlobal>

#include "qt/announcer.h"

namespace forms {

void presentHint(QWidget* field, QLabel* line, const QString& hint, bool refusedNow) {
  if (line->text() != hint) line->setText(hint);
  const bool changed = field->accessibleDescription() != hint;
  // Raises the description's change event itself.
  field->setAccessibleDescription(hint);
  if (!refusedNow || hint.isEmpty() || !field->window()->isActiveWindow()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // From Qt 6.8 the change event carries the new text, and a screen reader
  // says a new description of the focus as it comes: announced as well, the
  // hint would be said twice. The same hint again raises no event.
  if (changed && field->hasFocus()) return;
#else
  (void)changed;  // before 6.8 the change event names the field, not its new text
#endif
  announce(field, hint, Urgency::Assertive);
}

}  // namespace forms
