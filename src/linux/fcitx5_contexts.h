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
#include <QStringList>
#include <QtGlobal>
#include <utility>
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

// Follows fcitx5's listings, asked one after another from each time a field
// of `program` gets the keyboard focus, to tell when fcitx5 has the field's
// context focused, so that a switch now reaches the field. Only contexts that
// take the input method as the field does count.
//
// Qt's fcitx5 front end tells fcitx5 that the focus moved only after Qt has
// told the field, so the first listing after a focus (asked at once) may
// still show the context the focus came from (the form window's, which need
// not refuse the input method) as focused. From the second listing on, a
// focused context is the field's. A context that the field's very first
// listing did not have (a new window's) and that fcitx5 lists without the
// focus on kDroppedAnswers listings in a row is "dropped": the front end
// focused it, but fcitx5 took the focus away again (see input_method.cpp).
class Fcitx5FieldWatch {
 public:
  enum class Seen { kWaiting, kFocused, kDropped };
  static constexpr int kDroppedAnswers = 2;

  Fcitx5FieldWatch(QString program, bool takesInputMethod)
      : program_(std::move(program)), takesInputMethod_(takesInputMethod) {}

  // The field got the focus (again): the listings that follow are asked anew.
  void focused();
  // The next listing; after kDropped, the count starts again.
  Seen next(const QString& debugInfo);
  // A listing asked for an earlier focus of the field: it tells only which
  // contexts were there before.
  void askedBefore(const QString& debugInfo);

 private:
  // The contexts of the program that take the input method as the field does.
  std::vector<Fcitx5Context> fieldsContexts(const QString& debugInfo) const;

  QString program_;
  bool takesInputMethod_;
  bool listedBefore_ = false;
  QStringList earlier_;  // the contexts of the very first listing
  bool firstSinceFocus_ = true;
  int unfocusedNew_ = 0;
};

}  // namespace desktop
