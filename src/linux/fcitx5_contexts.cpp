// SPDX-License-Identifier: MIT
#include "linux/fcitx5_contexts.h"

#include <QRegularExpression>
#include <QStringList>
#include <utility>

namespace desktop {

std::vector<Fcitx5Context> fcitx5Contexts(const QString& debugInfo) {
  static const QRegularExpression line(QStringLiteral(
      R"(^\s*IC \[([0-9a-fA-F]*)\] program:(\S*) frontend:\S*(?: cap:([0-9a-fA-F]+))? focus:([01])\s*$)"));
  std::vector<Fcitx5Context> contexts;
  for (const QString& text : debugInfo.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch()) continue;
    Fcitx5Context context;
    context.uuid = match.captured(1);
    context.program = match.captured(2);
    bool ok = true;
    // Without "cap:" the capability stays 0, so the context counts as taking the input method.
    if (match.hasCaptured(3) && !match.captured(3).isEmpty()) {
      context.capability = match.captured(3).toULongLong(&ok, 16);
    }
    // More than 64 bits of hex fails to convert; the line is dropped rather than kept with a wrong
    // capability.
    if (!ok) continue;
    context.focus = match.captured(4) == QLatin1String("1");
    contexts.push_back(context);
  }
  return contexts;
}

std::vector<Fcitx5Context> Fcitx5FieldWatch::fieldsContexts(const QString& debugInfo) const {
  std::vector<Fcitx5Context> contexts = fcitx5Contexts(debugInfo);
  std::erase_if(contexts, [this](const Fcitx5Context& context) {
    return context.program != program_ || context.takesInputMethod() != takesInputMethod_;
  });
  return contexts;
}

void Fcitx5FieldWatch::askedBefore(const QString& debugInfo) {
  // Only the first listing ever fills earlier_; focused() does not clear it, so contexts made
  // later stay new for good.
  if (std::exchange(listedBefore_, true)) return;
  for (const Fcitx5Context& context : fieldsContexts(debugInfo)) earlier_ << context.uuid;
}

void Fcitx5FieldWatch::focused() {
  firstSinceFocus_ = true;
  unfocusedNew_ = 0;
}

Fcitx5FieldWatch::Seen Fcitx5FieldWatch::next(const QString& debugInfo) {
  askedBefore(debugInfo);
  // Comes after askedBefore, so that this listing, though not judged, can still fill earlier_.
  if (std::exchange(firstSinceFocus_, false)) return Seen::kWaiting;
  bool unfocusedNew = false;
  for (const Fcitx5Context& context : fieldsContexts(debugInfo)) {
    if (context.focus) return Seen::kFocused;
    if (!earlier_.contains(context.uuid)) unfocusedNew = true;
  }
  // Several new contexts in one listing count once, and a listing without one restarts the count.
  // With kDroppedAnswers at 2, a new unfocused context in the second and third listings after a
  // focus gives kWaiting, then kDropped.
  unfocusedNew_ = unfocusedNew ? unfocusedNew_ + 1 : 0;
  if (unfocusedNew_ < kDroppedAnswers) return Seen::kWaiting;
  unfocusedNew_ = 0;
  return Seen::kDropped;
}

}  // namespace desktop
