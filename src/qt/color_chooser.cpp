#include "qt/color_chooser.h"

#include <QApplication>
#include <QColorDialog>
#include <new>

#include "qt/translations.h"

namespace forms {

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
