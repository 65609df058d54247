// SPDX-License-Identifier: MIT
// Whether an X11 selection's UTF-8 text begins with a byte-order mark.
//
// Qt's X11 clipboard decodes an owner's UTF8_STRING before the program sees
// it, and its decoding drops a leading U+FEFF; no Qt call hands over the
// bytes as they came. The owner is asked here for the first bytes itself, on
// a connection of its own, so that the character can be put back.
#pragma once

#include <chrono>
#include <optional>

namespace desktop {

enum class X11Selection { kClipboard, kPrimary };

// True or false as the owner's UTF8_STRING begins; nullopt when it cannot be
// told: not on Qt's xcb platform, no owner, no such target, no answer within
// the time, or a text sent in pieces (INCR).
std::optional<bool> x11SelectionStartsWithBom(X11Selection which,
                                              std::chrono::milliseconds timeout);

}  // namespace desktop
