// SPDX-License-Identifier: MIT
#include "qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace forms {

// Loads and installs Qt's Japanese translation at most once.
void useQtJapaneseTexts() {
  static bool tried = false;
  if (tried || !QCoreApplication::instance()) return;
  // Set before loading, so a failed load is not repeated; a call made before the application
  // exists does not count.
  tried = true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace forms
