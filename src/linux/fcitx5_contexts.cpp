// SPDX-License-Identifier: MIT
#include "linux/fcitx5_contexts.h"

#include <QRegularExpression>
#include <QStringList>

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
    if (match.hasCaptured(3) && !match.captured(3).isEmpty()) {
      context.capability = match.captured(3).toULongLong(&ok, 16);
    }
    if (!ok) continue;
    context.focus = match.captured(4) == QLatin1String("1");
    contexts.push_back(context);
  }
  return contexts;
}

Fcitx5FieldContext fcitx5FieldContext(const QString& debugInfo, const QString& program,
                                      bool takesInputMethod) {
  bool unfocused = false;
  bool programFocused = false;
  for (const Fcitx5Context& context : fcitx5Contexts(debugInfo)) {
    if (context.program != program) continue;
    if (context.focus) programFocused = true;
    if (context.takesInputMethod() != takesInputMethod) continue;
    if (context.focus) return Fcitx5FieldContext::kFocused;
    unfocused = true;
  }
  return unfocused && !programFocused ? Fcitx5FieldContext::kUnfocused
                                      : Fcitx5FieldContext::kAbsent;
}

}  // namespace desktop
