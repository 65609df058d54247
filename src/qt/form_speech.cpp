// SPDX-License-Identifier: MIT
#include "qt/form_speech.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>
#include <QtGlobal>

#include "qt/announcer.h"
#include "qt/client_area.h"
#include "qt/form_window.h"

namespace forms {
namespace {

bool reachedByTab(const QEvent* event) {
  if (event->type() != QEvent::FocusIn) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

}  // namespace

FormSpeech::FormSpeech(FormWindow* form)
    : QObject(form), form_(form), watch_(form->description(), *this) {
  enabled_.reserve(form->controlCount());
  for (std::size_t i = 0; i < form->controlCount(); ++i) {
    enabled_.push_back(isEnabled(i));
    form->control(i)->installEventFilter(this);
  }
  form->installEventFilter(this);
  toldDescription_ = windowDescription();
  QAccessible::installActivationObserver(this);
}

FormSpeech::~FormSpeech() { QAccessible::removeActivationObserver(this); }

void FormSpeech::accessibilityActiveChanged(bool active) {
  // The window took the focus before the bridge was there to tell it (the
  // bridge connects to its bus a few milliseconds after start; on a busy
  // machine the window manager can be quicker), so a screen reader heard
  // nothing of it. A window that becomes active later is told as usual.
  if (!active || !form_->isActiveWindow()) return;
  // Called as the bridge turns on, before it has learnt who listens: what it
  // is told now would be dropped, so tell it once the event loop comes back.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!form_->isActiveWindow()) return;  // it has lost the focus meanwhile
        QAccessible::State activated;
        activated.active = true;
        QAccessibleStateChangeEvent activation(form_, activated);
        QAccessible::updateAccessibility(&activation);
        QWidget* focus = form_->focusWidget();
        if (focus && focus != form_ && focus->hasFocus()) {
          QAccessibleEvent focused(focus, QAccessible::Focus);
          QAccessible::updateAccessibility(&focused);
        } else {
          form_->clientArea()->tellFocus();
        }
      },
      Qt::QueuedConnection);
}

std::string FormSpeech::captionOf(std::size_t control) const {
  return form_->caption(control).toStdString();
}

bool FormSpeech::isEnabled(std::size_t control) const {
  return form_->control(control)->isEnabled();
}

QString FormSpeech::windowDescription() const {
  return QString::fromStdString(forms::windowDescription(form_->description(), *this, news_));
}

QString FormSpeech::unavailableNote(std::size_t control) const {
  const std::string_view note = forms::unavailableNote(form_->description(), *this, control);
  return QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size()));
}

bool FormSpeech::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::EnabledChange) changed();
  if (watched != form_) return false;
  if (type == QEvent::WindowActivate) {
    // What changed while a dialog was open becomes part of what the window
    // says as it takes the focus (which comes next): words of the focus
    // itself, which a screen reader keeps when it drops a flood of other
    // events, as the many changes of a mode bring.
    news_ = watch_.changes();
    changed();
  } else if (!news_.empty() && (type == QEvent::WindowDeactivate || reachedByTab(event))) {
    // The news has been said with the window; it goes once the window is
    // left, or reached again through the Tab cycle. Not as the focus moves
    // on to a control: a screen reader reads the words again then, and says
    // the text of a description event that comes after as news when it
    // differs (Orca 47 and later), and the event for the news itself can
    // come that late on a busy machine.
    news_.clear();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 a description change carries its text: dropping the news
    // is no news, so no event says it.
    toldDescription_ = windowDescription();
#endif
    changed();
  }
  return false;
}

void FormSpeech::changed() {
  if (queued_) return;
  queued_ = true;
  QMetaObject::invokeMethod(this, &FormSpeech::tell, Qt::QueuedConnection);
}

void FormSpeech::tell() {
  queued_ = false;
  // Only the controls that say why they are greyed out change their words.
  for (std::size_t i = 0; i < enabled_.size(); ++i) {
    const bool now = isEnabled(i);
    if (now == enabled_[i]) continue;
    enabled_[i] = now;
    if (form_->descriptionOf(i).unavailableNote.empty()) continue;
    QAccessibleEvent event(form_->control(i), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
  const QString description = windowDescription();
  if (description != toldDescription_) {
    toldDescription_ = description;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 the event carries the words of the moment it is sent. New
    // words are news only to a reader whose focus is the client area, and
    // not while a procedure's dialog is coming up (the form may be the
    // active window a moment longer). Otherwise they are read with the
    // client area's next focus; told now, they would reach a reader that
    // handles such events after focus changes (Orca 47 and later) once the
    // client area has the focus again, as news it has not heard.
    const bool toTell = form_->clientArea()->hasFocus() && !QApplication::activeModalWidget();
#else
    // Before, the event carries no words: it tells a reader to read them
    // again when it next needs them.
    const bool toTell = true;
#endif
    if (toTell) {
      QAccessibleEvent event(form_->clientArea(), QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&event);
    }
  }
  if (!form_->isActiveWindow()) return;
  const std::string said = watch_.changes();
  if (!said.empty()) announce(form_, QString::fromStdString(said), Urgency::Polite);
}

}  // namespace forms
