// SPDX-License-Identifier: MIT
// fcitx5's input contexts, as its controller's DebugInfo lists them: one
// line per context,
//
//   "  IC [<uuid>] program:<name> frontend:<name> cap:<hex> focus:<0|1>"
//
// (contexts outside a focus group without "cap:"), under heading lines that
// are not contexts. Only what the input-method switch needs is read: which
// program a context belongs to, whether it has the focus and whether it
// takes the input method at all.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace desktop {

// The capability bit of a context whose field takes no input method.
inline constexpr quint64 kFcitx5CapabilityDisable = quint64{1} << 40;

struct Fcitx5Context {
  QString uuid;
  QString program;
  quint64 capability = 0;
  bool focus = false;
  bool takesInputMethod() const { return (capability & kFcitx5CapabilityDisable) == 0; }
};

// The contexts of a DebugInfo text; lines of any other form are left out.
std::vector<Fcitx5Context> fcitx5Contexts(const QString& debugInfo);

// Whether a context of `program` has the focus and takes the input method as
// `takesInputMethod` says: the field of that program is the one that fcitx5
// now switches.
bool fcitx5FocusedContextOf(const QString& debugInfo, const QString& program,
                            bool takesInputMethod);

}  // namespace desktop
