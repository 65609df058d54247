// SPDX-License-Identifier: MIT
// Atom numbers as an X server might hand them out to the X11 keeper, for its
// tests and its fuzzer; STRING, ATOM and INTEGER are the protocol's
// predefined ones.
#pragma once

#include "clipboard_keeper/x11/selection_offer.h"

namespace clipboard_keeper {

inline Atoms testAtoms() {
  Atoms a;
  a.string = 31;
  a.atom = 4;
  a.integer = 19;
  a.targets = 300;
  a.timestamp = 301;
  a.multiple = 302;
  a.atomPair = 303;
  a.utf8String = 304;
  a.textPlainUtf8 = 305;
  a.textPlain = 306;
  a.text = 307;
  a.incr = 308;
  return a;
}

}  // namespace clipboard_keeper
