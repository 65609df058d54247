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

bool fcitx5FocusedContextOf(const QString& debugInfo, const QString& program,
                            bool takesInputMethod) {
  for (const Fcitx5Context& context : fcitx5Contexts(debugInfo)) {
    if (context.focus && context.program == program &&
        context.takesInputMethod() == takesInputMethod) {
      return true;
    }
  }
  return false;
}

}  // namespace desktop
