// SPDX-License-Identifier: MIT
#include "qt/form_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "toolkit/form_geometry.h"

namespace forms {
namespace {

constexpr int kIndicator = 13, kLabelSpacing = 4, kButtonMargin = 2;

// The width, in percent, that fitCaption left a control's caption: a dynamic
// property of the control, absent when the caption is drawn as it is.
constexpr char kSqueezeProperty[] = "formCaptionSqueeze";

// The squeeze of the control being painted, or 100.
int squeezeOf(const QWidget* widget) {
  if (!widget) return 100;
  const QVariant squeeze = widget->property(kSqueezeProperty);
  return squeeze.isValid() ? squeeze.toInt() : 100;
}

int squeezeOf(const QPainter* painter) {
  const QPaintDevice* device = painter->device();
  if (!device || device->devType() != QInternal::Widget) return 100;
  return squeezeOf(static_cast<const QWidget*>(device));
}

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

  // A squeezed caption is laid out in a rectangle as much wider as it is to
  // be narrowed, then drawn with the painter scaled down to the real one:
  // the control's own font and glyph cache, where a stretched font would be
  // a font instance of its own, and costlier to draw.
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                    bool enabled, const QString& text,
                    QPalette::ColorRole textRole) const override {
    const int squeeze = squeezeOf(painter);
    if (squeeze >= 100 || squeeze <= 0) {
      QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
      return;
    }
    const qreal scale = squeeze / 100.0;
    QRect wide = rect;
    wide.setWidth(static_cast<int>(std::ceil(rect.width() / scale)));
    painter->save();
    painter->translate(rect.left(), 0);
    painter->scale(scale, 1);
    painter->translate(-rect.left(), 0);
    QProxyStyle::drawItemText(painter, wide, flags, palette, enabled, text, textRole);
    painter->restore();
  }

  // The focus frame of an option button or check box goes round its caption
  // as drawn.
  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget) const override {
    const QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element != SE_RadioButtonFocusRect && element != SE_CheckBoxFocusRect) return rect;
    const int squeeze = squeezeOf(widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (squeeze >= 100 || squeeze <= 0 || !button || button->text.isEmpty()) return rect;
    const QRect contents = visualRect(
        button->direction, button->rect,
        QProxyStyle::subElementRect(
            element == SE_RadioButtonFocusRect ? SE_RadioButtonContents : SE_CheckBoxContents,
            option, widget));
    QRect text =
        itemTextRect(button->fontMetrics, contents,
                     Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                     button->state & State_Enabled, button->text);
    text.setWidth(static_cast<int>(std::ceil(text.width() * squeeze / 100.0)));
    return visualRect(button->direction, button->rect,
                      text.adjusted(-3, -2, 3, 2).intersected(button->rect));
  }

  // The keyboard focus of an option button or check box shows as a dotted
  // frame round its caption, in the caption's colour, as on a push button:
  // it stands out from the control's background as much as the caption does.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameFocusRect) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    if (!(option->state & State_KeyboardFocusChange)) return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(option->palette.color(QPalette::WindowText), 1, Qt::DotLine));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButtonBevel) return;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button) return;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // A default push button has the heavier dark outline.
    if (button->features & QStyleOptionButton::DefaultButton) {
      painter->setPen(QPen(option->state & State_Enabled ? Qt::black : Qt::gray, 1));
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    }
    // The keyboard focus shows as a dotted frame inside the face, which the
    // default outline cannot hide.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
      painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter->drawRect(option->rect.adjusted(4, 4, -5, -5));
    }
    painter->restore();
  }
};

// Squeezes go in steps of 5 %, rounded down so that the caption still fits:
// the captions of one face and size then share a few sets of scaled glyphs
// instead of one set each.
int squeezed(int room, int needed) { return 100 * room / needed / 5 * 5; }

}  // namespace

QStyle* formStyle() {
  static ClassicFormStyle* style = new ClassicFormStyle;  // lives for the run
  return style;
}

void fitCaption(QWidget* control, const QString& caption, ControlKind kind) {
  const int room = control->width() - captionMargin(kind);
  const int needed = QFontMetrics(control->font()).horizontalAdvance(caption);
  int squeeze = 100;
  if (needed > room && room > 0) {
    const int stretch = squeezed(room, needed);
    // A button's caption is squeezed as far as that goes; a static text that
    // cannot fit on one line even so wraps onto further lines instead.
    if (narrowsCaption(kind, stretch)) squeeze = std::max(kMinCaptionStretch, stretch);
  }
  control->setProperty(kSqueezeProperty, squeeze < 100 ? QVariant(squeeze) : QVariant());
  control->update();
}

}  // namespace forms
