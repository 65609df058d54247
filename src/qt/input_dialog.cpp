// SPDX-License-Identifier: MIT
#include "qt/input_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "linux/input_method.h"
#include "qt/qt_text.h"
#include "qt/refusal_hint.h"
#include "qt/spoken_hint.h"
#include "qt/translations.h"
#include "text/cp932.h"

namespace forms {
namespace {

QString fromText(const text::Text& t) {
  std::optional<QString> s = qstring(t);
  if (!s) throw std::invalid_argument("prompt text is not in the Japanese code page");
  return *std::move(s);
}

QString fromUcs4(char32_t c) { return QString::fromUcs4(&c, 1); }

// The character as the hint shows it: itself, or its code when it would not
// be seen.
QString shownCharacter(char32_t c) {
  const bool visible =
      c <= 0x10FFFF && QChar::isPrint(c) && QChar::category(c) != QChar::Other_Format;
  if (visible) return fromUcs4(c);
  return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString refusedHint(char32_t c) {
  QString hint = QStringLiteral("「%1」は使えません").arg(shownCharacter(c));
  if (const std::optional<char32_t> other = text::lookAlikeFor(c)) {
    hint += QStringLiteral("（「%1」を使ってください）").arg(fromUcs4(*other));
  }
  return hint;
}

// The characters left out, named once each; a few, then "など".
QString refusedHint(const std::vector<char32_t>& refused) {
  if (refused.size() == 1) return refusedHint(refused.front());
  constexpr std::size_t kNamed = 3;
  QString names;
  for (std::size_t i = 0; i < std::min(refused.size(), kNamed); ++i) {
    names += QStringLiteral("「%1」").arg(shownCharacter(refused[i]));
  }
  if (refused.size() > kNamed) names += QStringLiteral("など");
  return QStringLiteral("%1は使えません").arg(names);
}

QString controlHint(char32_t c) {
  return QStringLiteral("制御文字（%1）を含むため入力しませんでした").arg(shownCharacter(c));
}

QString moreLinesHint() { return QStringLiteral("2行目から後は入力しませんでした"); }

QString fullHint(std::size_t limit) {
  return QStringLiteral("これ以上入力できません（%1バイトまで）").arg(limit);
}

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

// The code-page bytes of one character; empty when the code page lacks it.
std::size_t encodedSize(char32_t c) {
  const text::Encoding e = text::toCp932(text::utf8Of(c));
  return e.ok() ? e.text.size() : 0;
}

std::size_t encodedSize(QStringView s) {
  const text::Encoding e = text::toCp932(s.toUtf8().toStdString());
  return e.text.size();
}

// Every change of the field's text passes here; it keeps the text that it
// last let through to tell what a change inserted.
class FieldValidator final : public QValidator {
 public:
  FieldValidator(QLabel* hint, QObject* parent) : QValidator(parent), hintLine_(hint) {}

  State validate(QString& input, int& pos) const override {
    if (input != accepted_) {
      FieldEdit edit = fitEdit(accepted_, input, pos);
      input = std::move(edit.text);
      pos = edit.cursor;
      accepted_ = input;
      const auto now = RefusalHint::Clock::now();
      const bool refused = !edit.hint.isEmpty();
      if (refused) {
        hint_.refused(std::move(edit.hint), now);
      } else {
        hint_.accepted(now);
      }
      showHint(field(), hintLine_, hint_.text(), refused);
    }
    return Acceptable;
  }

  // A message for the hint line from the start (why the prompt opened
  // again); it stays like a refusal.
  void announce(const QString& text) {
    if (text.isEmpty()) return;
    hint_.refused(text, RefusalHint::Clock::now());
    showHint(field(), hintLine_, hint_.text(), false);
  }

 private:
  QWidget* field() const { return static_cast<QWidget*>(parent()); }
  mutable QString accepted_;
  mutable RefusalHint hint_;
  QLabel* hintLine_;
};

class PromptField final : public QLineEdit {
 public:
  PromptField(bool japaneseInput, QWidget* parent)
      : QLineEdit(parent), japaneseInput_(japaneseInput) {
    if (!japaneseInput_) {
      setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    }
  }

  using QLineEdit::inputMethodQuery;
  // Qt's own switch for this (WA_InputMethodEnabled, the Latin hints) does
  // not keep the desktop's input method out of a line edit; refusing it here
  // does: keys then reach the field directly.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query == Qt::ImEnabled) return japaneseInput_;
    return QLineEdit::inputMethodQuery(query);
  }

 private:
  bool japaneseInput_;
};

std::optional<text::Text> run(QWidget* owner, const text::Text& title, const text::Text& prompt,
                              const text::Text& initial, bool japaneseInput,
                              const desktop::InputMethodControl* inputMethod,
                              const QString& openingHint) {
  useQtJapaneseTexts();  // the field's context menu
  QDialog dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog.setObjectName(QStringLiteral("inputDialog"));
  dialog.setWindowTitle(fromText(title));
  if (owner) dialog.setWindowModality(Qt::WindowModal);

  auto* label = new QLabel(fromText(prompt), &dialog);
  label->setObjectName(QStringLiteral("promptLabel"));
  label->setTextFormat(Qt::PlainText);

  auto* field = new PromptField(japaneseInput, &dialog);
  field->setObjectName(QStringLiteral("promptField"));
  label->setBuddy(field);  // the prompt names the field for assistive technology
  // Room for the whole of a full field of double-byte characters.
  field->setMinimumWidth(
      field->fontMetrics().horizontalAdvance(QString(kPromptLimit / 2 + 2, QChar(0x3042))));

  auto* hint = new QLabel(&dialog);
  hint->setObjectName(QStringLiteral("hintLabel"));
  hint->setTextFormat(Qt::PlainText);
  QFont small = hint->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  hint->setFont(small);
  QPalette red = hint->palette();
  red.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  hint->setPalette(red);
  // The line is there, empty, before it has anything to say, so that the
  // dialog keeps its size.
  hint->setMinimumHeight(hint->fontMetrics().height());

  auto* validator = new FieldValidator(hint, field);
  field->setValidator(validator);
  field->setText(fromText(initial));
  field->selectAll();
  validator->announce(openingHint);
  field->setAccessibleDescription(openingHint);

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(field);
  layout->addWidget(hint);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  if (inputMethod) inputMethod->follow(field);
  field->setFocus(Qt::OtherFocusReason);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Cannot fail: every character went through fitEdit, which lets only
  // characters of the code page in.
  return textOf(field->text());
}

}  // namespace

std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         bool japaneseInput) {
  return run(owner, title, prompt, initial, japaneseInput, nullptr, QString());
}

std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         const desktop::InputMethodControl& inputMethod,
                                         const QString& openingHint) {
  return run(owner, title, prompt, initial, inputMethod.japaneseInput(), &inputMethod, openingHint);
}

FieldEdit fitEdit(const QString& before, const QString& after, int cursor, std::size_t limit) {
  const qsizetype n = after.size(), m = before.size();
  const qsizetype at = std::clamp<qsizetype>(cursor, 0, n);
  FieldEdit edit{after, static_cast<int>(at), {}};
  if (after == before) return edit;

  // What the change left alone: a head and a tail common to both texts. The
  // tail is what follows the cursor when that is unchanged, since the cursor
  // stands at the end of an insertion; otherwise the longest common one.
  qsizetype tail = n - at;
  if (tail > m || QStringView(after).right(tail) != QStringView(before).right(tail)) {
    tail = 0;
    while (tail < std::min(n, m) && after[n - 1 - tail] == before[m - 1 - tail]) ++tail;
  }
  qsizetype head = 0;
  while (head < std::min(n, m) - tail && after[head] == before[head]) ++head;
  // Whole characters only.
  if (head > 0 && after[head - 1].isHighSurrogate()) --head;
  if (tail > 0 && after[n - tail].isLowSurrogate()) --tail;

  const QStringView inserted = QStringView(after).mid(head, n - tail - head);
  // The characters of the insertion, whole; a one-line field takes the first
  // line of what is pasted into it.
  std::vector<std::pair<char32_t, qsizetype>> chars;  // character, width
  bool moreLines = false;
  for (qsizetype i = 0; i < inserted.size();) {
    const qsizetype width =
        inserted[i].isHighSurrogate() && i + 1 < inserted.size() && inserted[i + 1].isLowSurrogate()
            ? 2
            : 1;
    const char32_t c =
        width == 2 ? QChar::surrogateToUcs4(inserted[i], inserted[i + 1]) : inserted[i].unicode();
    if (isLineBreak(c)) {
      for (qsizetype k = i; k < inserted.size() && !moreLines; ++k) {
        moreLines = !isLineBreak(inserted[k].unicode());
      }
      break;
    }
    chars.emplace_back(c, width);
    i += width;
  }
  const bool cutLines = static_cast<qsizetype>(chars.size()) < inserted.size();

  // A control character refuses the whole insertion: what is around it is
  // then likely not text (a terminal's colour codes, binary data), and
  // taking the rest alone would change it unseen. The field stays as it was.
  for (const auto& [c, width] : chars) {
    if (isControlCharacter(c)) {
      edit.text = before;
      edit.cursor = static_cast<int>(m - tail);
      edit.hint = controlHint(c);
      return edit;
    }
  }

  std::size_t bytes =
      encodedSize(QStringView(after).left(head)) + encodedSize(QStringView(after).right(tail));
  QString kept;
  std::vector<char32_t> refused;
  bool full = false;
  qsizetype offset = 0;
  for (const auto& [c, width] : chars) {
    const std::size_t size = encodedSize(c);
    if (size == 0) {
      if (std::find(refused.begin(), refused.end(), c) == refused.end()) refused.push_back(c);
    } else if (bytes + size > limit) {
      full = true;
      break;
    } else {
      bytes += size;
      kept += inserted.mid(offset, width);
    }
    offset += width;
  }
  if (!cutLines && !full && refused.empty()) return edit;
  QStringList hints;
  if (!refused.empty()) hints << refusedHint(refused);
  if (full) hints << fullHint(limit);
  if (moreLines && !full) hints << moreLinesHint();
  edit.hint = hints.join(QStringLiteral("　"));
  edit.text = after.left(head) + kept + after.right(tail);
  edit.cursor = static_cast<int>(head + kept.size());
  return edit;
}

}  // namespace forms
