// SPDX-License-Identifier: MIT
#include "qt/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <cmath>

namespace forms {
namespace {
// On by default for warnings: the one thing it says is worth saying.
Q_LOGGING_CATEGORY(logFonts, "zorvane.fonts", QtWarningMsg)
}  // namespace

void installFaceSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"),
                             {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝")});
  QFont::insertSubstitutions(QStringLiteral("FixedSys"),
                             {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
}

void warnWithoutJapaneseFace() {
  if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) return;
  qCWarning(logFonts,
            "no font that draws Japanese is installed, so the window's texts show as boxes; "
            "install the IPA fonts (fonts-ipafont-gothic and fonts-ipafont-mincho on Debian "
            "and Ubuntu)");
}

QString familyFor(std::string_view face) {
  // A font that names one installed family loads at once. One that names the
  // face would make Qt try the face, then each substitute in turn, and ask
  // fontconfig for a sorted fallback list for every style and script of
  // every caption on the way: a good part of the form's start.
  static QHash<QString, QString> known;  // user-interface thread only
  const QString name = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
  if (const auto it = known.constFind(name); it != known.cend()) return *it;
  QString family = name;
  for (const QString& candidate : QFont::substitutes(name)) {
    if (QFontDatabase::hasFamily(candidate)) {
      family = candidate;
      break;
    }
  }
  known.insert(name, family);
  return family;
}

int pixelHeightFor(int points, qreal dotsPerInch) {
  return static_cast<int>(std::lround(points * dotsPerInch / 72.0));
}

QFont fontFor(const FontDescription& font, qreal dotsPerInch) {
  QFont f(familyFor(font.face));
  f.setPixelSize(pixelHeightFor(font.points, dotsPerInch));
  f.setBold(font.style & kBold);
  f.setItalic(font.style & kItalic);
  f.setUnderline(font.style & kUnderlined);
  f.setStrikeOut(font.style & kStruckThrough);
  return f;
}

}  // namespace forms
