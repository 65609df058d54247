// SPDX-License-Identifier: MIT
#include "qt/form_speech.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

#include "qt/announcer.h"
#include "qt/form_window.h"

namespace forms {

FormSpeech::FormSpeech(FormWindow* form)
    : QObject(form), form_(form), watch_(form->description(), *this) {
  enabled_.reserve(form->controlCount());
  for (std::size_t i = 0; i < form->controlCount(); ++i) {
    enabled_.push_back(isEnabled(i));
    form->control(i)->installEventFilter(this);
  }
  form->installEventFilter(this);
  toldDescription_ = windowDescription();
}

std::string FormSpeech::captionOf(std::size_t control) const {
  return form_->caption(control).toStdString();
}

bool FormSpeech::isEnabled(std::size_t control) const {
  return form_->control(control)->isEnabled();
}

QString FormSpeech::windowDescription() const {
  return QString::fromStdString(forms::windowDescription(form_->description(), *this));
}

QString FormSpeech::unavailableNote(std::size_t control) const {
  const std::string_view note =
      forms::unavailableNote(form_->description(), *this, control, form_->enclosingFrame(control));
  return QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size()));
}

bool FormSpeech::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange) changed();
  // The window takes the focus as it becomes active; what waited is told
  // after that.
  if (watched == form_ && event->type() == QEvent::WindowActivate) changed();
  return false;
}

void FormSpeech::changed() {
  if (queued_) return;
  queued_ = true;
  QMetaObject::invokeMethod(
      this, [this] { tell(); }, Qt::QueuedConnection);
}

void FormSpeech::tell() {
  queued_ = false;
  for (std::size_t i = 0; i < enabled_.size(); ++i) {
    const bool now = isEnabled(i);
    if (now == enabled_[i]) continue;
    enabled_[i] = now;
    QAccessibleEvent event(form_->control(i), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
  const QString description = windowDescription();
  if (description != toldDescription_) {
    toldDescription_ = description;
    QAccessibleEvent event(form_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
  if (!form_->isActiveWindow()) return;
  const std::string said = watch_.changes();
  if (!said.empty()) announce(form_, QString::fromStdString(said), Urgency::Polite);
}

}  // namespace forms
