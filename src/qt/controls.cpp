// SPDX-License-Identifier: MIT
#include "qt/controls.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace forms {

// The press handlers call the callback without checking it, so it must not be empty.
StaticText::StaticText(QWidget* parent, std::function<void(Press)> onPress)
    : QLabel(parent), onPress_(std::move(onPress)) {
  setWordWrap(true);
  // Left to itself, QLabel guesses the format, and a caption that looks like markup would be
  // rendered instead of shown as written.
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

void StaticText::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) press();
  event->accept();
}

void StaticText::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a double click as a press followed by this event, so the callback gets Single, then
  // Double. QWidget's own handler would report a second Single here.
  if (event->button() == Qt::LeftButton) onPress_(Press::Double);
  event->accept();
}

GroupFrame::GroupFrame(QWidget* parent, QColor text, QColor background)
    : QWidget(parent), text_(text), background_(background) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void GroupFrame::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void GroupFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
  QWidget::changeEvent(event);
}

void GroupFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  // The outline runs through the middle of the caption's line. With a font height of 16 in a 100
  // by 60 widget, top is 8, the grey line spans (0,8) to (98,58) and the white one (1,9) to
  // (99,59).
  const int top = fm.height() / 2;
  // An etched outline: a dark line with a light one beside it.
  const QRect outline(0, top, width() - 1, height() - top - 1);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(outline.adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  p.drawRect(outline.adjusted(1, 1, 0, 0));

  if (caption_.isEmpty()) return;
  const int left = 8;
  const QRect textRect(left, 0, fm.horizontalAdvance(caption_), fm.height());
  p.fillRect(textRect, background_);
  p.setPen(isEnabled() ? text_ : QColor(0x80, 0x80, 0x80));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

}  // namespace forms
