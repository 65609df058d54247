/*
 * Draws form controls with small fixed metrics on top of Qt's Fusion style, and narrows a
 * control's font so that its caption fits. The style and the fitting share the indicator, spacing
 * and margin constants, so a change to one of them moves both the drawn layout and the room
 * counted for the caption.
 */
#include "forms/form_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

namespace forms {
namespace {

constexpr int kIndicator = 13, kLabelSpacing = 4, kButtonMargin = 2, kMinStretch = 75;

class ClassicFormStyle : public QProxyStyle {
 public:
  ClassicFormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_IndicatorWidth:
      case PM_IndicatorHeight: return kIndicator;
      case PM_RadioButtonLabelSpacing:
      case PM_CheckBoxLabelSpacing: return kLabelSpacing;
      case PM_ButtonMargin: return kButtonMargin;
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    // A default push button has the heavier dark outline.
    if (element == CE_PushButtonBevel) {
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      if (button && (button->features & QStyleOptionButton::DefaultButton)) {
        painter->save();
        painter->setPen(QPen(option->state & State_Enabled ? Qt::black : Qt::gray, 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines just past the rectangle's size, so
        // without the -1 they would fall outside the button.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
      }
    }
  }
};

}  // namespace

QStyle* formStyle() {
  static ClassicFormStyle* style = new ClassicFormStyle;  // lives for the run
  return style;
}

void fitCaption(QWidget* control, const QString& caption, CaptionRoom room) {
  QFont font = control->font();
  // Measuring starts from the normal width, so a squeeze from an earlier call does not add to this
  // one.
  font.setStretch(QFont::Unstretched);
  int room_px = control->width();
  switch (room) {
    case CaptionRoom::Button: room_px -= 2 * (kButtonMargin + 2); break;
    case CaptionRoom::Indicator: room_px -= kIndicator + kLabelSpacing + 2; break;
    case CaptionRoom::Plain: room_px -= 2; break;
  }
  const int needed = QFontMetrics(font).horizontalAdvance(caption);
  if (needed > room_px && room_px > 0) {
    // With 72 pixels of room, a caption needing 90 gets 80. One needing 120 gets 60: a button or
    // indicator is then held at 75, and plain text stays unstretched.
    const int stretch = 100 * room_px / needed;
    // A button's caption is squeezed as far as that goes; a static text that
    // cannot fit on one line even so wraps onto further lines instead.
    if (room != CaptionRoom::Plain) {
      font.setStretch(std::max(kMinStretch, stretch));
    } else if (stretch >= kMinStretch) {
      font.setStretch(stretch);
    }
  }
  // Set even when the caption fits, which undoes the stretch left by a longer one.
  control->setFont(font);
}

}  // namespace forms
