/*
 * Turns a face name, point size and style bits into a QFont sized in pixels for a given
 * resolution, and registers the families Qt tries when certain faces are not installed.
 */
#include "forms/fonts.h"

#include <QString>
#include <QStringList>
#include <cmath>

namespace forms {

void installFaceSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"),
                             {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝")});
  QFont::insertSubstitutions(QStringLiteral("FixedSys"),
                             {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
}

int pixelHeightFor(int points, qreal dotsPerInch) {
  // A point is 1/72 inch: at 96 dots per inch, 9 points are 12 pixels, and 10 points are 13.33,
  // rounded to 13.
  return static_cast<int>(std::lround(points * dotsPerInch / 72.0));
}

QFont fontFor(const FontDescription& font, qreal dotsPerInch) {
  QFont f(QString::fromUtf8(font.face.data(), static_cast<qsizetype>(font.face.size())));
  f.setPixelSize(pixelHeightFor(font.points, dotsPerInch));
  f.setBold(font.style & kBold);
  f.setItalic(font.style & kItalic);
  f.setUnderline(font.style & kUnderlined);
  f.setStrikeOut(font.style & kStruckThrough);
  return f;
}

}  // namespace forms
