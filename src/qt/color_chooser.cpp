// SPDX-License-Identifier: MIT
#include "qt/color_chooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <new>

#include "qt/translations.h"

namespace forms {
namespace {

// Qt's dialog takes a colour from its HTML field only as keys type it there.
// Text set in the field otherwise, as assistive technology sets it, is shown
// and would be ignored; a whole #RRGGBB there is taken as well.
void takeWholeColoursFromTheHtmlField(QColorDialog& dialog) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    auto* field = qobject_cast<QLineEdit*>(label->buddy());
    if (!field || !label->text().remove(QLatin1Char('&')).startsWith(QLatin1String("HTML"))) {
      continue;
    }
    QObject::connect(field, &QLineEdit::textChanged, &dialog, [&dialog](const QString& text) {
      const QColor typed = QColor::fromString(text);
      if (text.size() == 7 && typed.isValid() && typed.rgb() != dialog.currentColor().rgb()) {
        dialog.setCurrentColor(typed);
      }
    });
  }
}

}  // namespace

ColorChooser::Result ColorChooser::pick(QWidget* owner) {
  // Widgets need a widget application to live in.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {std::nullopt, true};
  try {
    if (!slotsReady_) {
      // Qt keeps the slots for the whole run, whichever dialog shows them.
      for (int i = 0; i < QColorDialog::customCount(); ++i) {
        QColorDialog::setCustomColor(i, QColor(Qt::white));
      }
      slotsReady_ = true;
    }

    useQtJapaneseTexts();
    QColorDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("colorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(QColor(Qt::black));
    takeWholeColoursFromTheHtmlField(dialog);
    if (owner) dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted) return {};

    const QColor c = dialog.selectedColor().toRgb();
    return {static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
                static_cast<std::uint32_t>(c.blue()) << 16,
            false};
  } catch (const std::bad_alloc&) {
    return {std::nullopt, true};
  }
}

}  // namespace forms
