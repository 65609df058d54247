// SPDX-License-Identifier: MIT
// The faces a form description names, and how its point sizes become pixels.
//
// Descriptions keep the face names of the desktop they were drawn for; the
// Japanese faces that Linux desktops ship stand in for them through Qt's font
// substitution, so a description never has to change.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "toolkit/form_description.h"

namespace forms {

// Maps the named faces onto IPA P Gothic, IPA P Mincho and a monospace face.
// Call once before the first font is made.
void installFaceSubstitutes();

// When the desktop has no face that draws Japanese (every caption would
// show as boxes), says so once on standard error, in the log category
// zorvane.fonts, with the packages to install. Call after the application
// is made.
void warnWithoutJapaneseFace();

// The installed family that stands in for a face: its first substitute that
// the desktop has, or the face itself when it has none of them.
QString familyFor(std::string_view face);

// Character height in pixels: points × pixels per inch ÷ 72, to the nearest
// pixel, at the desktop's logical resolution.
int pixelHeightFor(int points, qreal dotsPerInch);

QFont fontFor(const FontDescription& font, qreal dotsPerInch);

}  // namespace forms
