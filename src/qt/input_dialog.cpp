// SPDX-License-Identifier: MIT
#include "qt/input_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "linux/input_method.h"
#include "linux/x11_selection_bom.h"
#include "qt/qt_text.h"
#include "qt/spoken_hint.h"
#include "qt/translations.h"
#include "toolkit/prompt_field.h"
#include "toolkit/refusal_hint.h"

namespace forms {
namespace {

QString fromText(const text::Text& t) {
  std::optional<QString> s = qstring(t);
  if (!s) throw std::invalid_argument("prompt text is not in the Japanese code page");
  return *std::move(s);
}

// The line edit's UTF-16 as the shared rule takes it, and back.
std::u16string_view units(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size())};
}
QString fromUnits(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Every change of the field's text passes here; it keeps the text that it
// last let through to tell what a change inserted.
class FieldValidator final : public QValidator {
 public:
  // `accepted` is the text the field starts with, already fitted.
  FieldValidator(QLabel* hint, FieldKind kind, QString accepted, QObject* parent)
      : QValidator(parent), accepted_(std::move(accepted)), hintLine_(hint), kind_(kind) {}

  State validate(QString& input, int& pos) const override {
    if (input != accepted_) {
      FieldFit fit = fitField(units(accepted_), units(input),
                              static_cast<std::size_t>(std::max(pos, 0)), kind_);
      input = fromUnits(fit.text);
      pos = static_cast<int>(fit.cursor);
      accepted_ = input;
      const bool refused = !fit.hint.empty();
      hint_.edited(std::move(fit.hint), RefusalHint::Clock::now());
      showHint(refused);
    }
    return Acceptable;
  }

  // A message for the hint line from the start (why the prompt opened
  // again); it stays like a refusal.
  void announce(const QString& text) {
    if (text.isEmpty()) return;
    hint_.refused(text.toStdString(), RefusalHint::Clock::now());
    showHint(false);
  }

 private:
  // The one place where the prompt's hint line changes; a refusal made now
  // is news even when the line says the same as before.
  void showHint(bool refusedNow) const {
    presentHint(static_cast<QWidget*>(parent()), hintLine_, QString::fromStdString(hint_.text()),
                refusedNow);
  }

  mutable QString accepted_;
  mutable RefusalHint hint_;
  QLabel* hintLine_;
  FieldKind kind_;
};

// The clipboard's text, whole. Qt's reading of UTF-8 drops a leading
// byte-order mark unseen; it is put back here, so that the field's rule names
// it instead of the text changing silently. Where the clipboard's bytes can
// be had (offers that carry their UTF-8 as it came, as Wayland's do) they
// tell; Qt's X11 clipboard hands over only text it has decoded already, so
// there the owner of another program's X11 text is asked for its first bytes.
QString clipboardText(QClipboard::Mode mode) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  QString text = clipboard->text(mode);
  const QMimeData* data = clipboard->mimeData(mode);
  if (!data || text.startsWith(QChar(0xFEFF))) return text;
  for (const QString& format :
       {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
    if (!data->hasFormat(format)) continue;
    if (data->data(format).startsWith("\xEF\xBB\xBF")) return text.prepend(QChar(0xFEFF));
    break;
  }
  // A text of this program's own is Qt's, undecoded; asking for it would wait
  // on this very thread.
  const bool ours =
      mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
  if (!ours && data->hasFormat(QStringLiteral("text/plain")) &&
      desktop::x11SelectionStartsWithBom(mode == QClipboard::Clipboard
                                             ? desktop::X11Selection::kClipboard
                                             : desktop::X11Selection::kPrimary,
                                         std::chrono::seconds(2))
          .value_or(false)) {
    text.prepend(QChar(0xFEFF));
  }
  return text;
}

// The field is made with its default in it: text put in afterwards, while the
// dialog is still being built, is told to assistive technology as typed into
// a field that is focused by the time a screen reader reads of it. Orca, which
// lost its focus with the previous window, then takes the field for its focus
// silently, and the field's real focus event says nothing: neither the field
// nor the dialog's title that comes with it (when Orca has passed over the
// dialog's own activation, as it does for a key let go just then).
class PromptField final : public QLineEdit {
 public:
  PromptField(const QString& initial, bool japaneseInput, QWidget* parent)
      : QLineEdit(initial, parent), japaneseInput_(japaneseInput) {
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

 protected:
  // Pastes (the key, the context menu, the middle button) take the
  // clipboard's text whole, through clipboardText.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
      pasteWhole(QClipboard::Clipboard);
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
      deselect();
      pasteWhole(QClipboard::Selection);
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
      paste->disconnect();
      connect(paste, &QAction::triggered, this, [this] { pasteWhole(QClipboard::Clipboard); });
    }
    menu->exec(event->globalPos());
  }

 private:
  void pasteWhole(QClipboard::Mode mode) {
    const QString text = clipboardText(mode);
    if (!text.isEmpty() || hasSelectedText()) insert(text);
  }

  bool japaneseInput_;
};

std::optional<text::Text> run(QWidget* owner, const text::Text& title, const text::Text& prompt,
                              const text::Text& initial, bool japaneseInput,
                              const desktop::InputMethodControl* inputMethod,
                              const QString& openingHint, FieldKind kind) {
  useQtJapaneseTexts();  // the field's context menu
  QDialog dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog.setObjectName(QStringLiteral("inputDialog"));
  dialog.setWindowTitle(fromText(title));
  if (owner) dialog.setWindowModality(Qt::WindowModal);

  auto* label = new QLabel(fromText(prompt), &dialog);
  label->setObjectName(QStringLiteral("promptLabel"));
  label->setTextFormat(Qt::PlainText);

  // The default passes the field's rule as any text put in does.
  const QString initialText = fromText(initial);
  FieldFit fit = fitField(std::u16string_view(), units(initialText),
                          static_cast<std::size_t>(initialText.size()), kind);
  const QString fitted = fromUnits(fit.text);
  auto* field = new PromptField(fitted, japaneseInput, &dialog);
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

  auto* validator = new FieldValidator(hint, kind, fitted, field);
  field->setValidator(validator);
  field->selectAll();
  validator->announce(openingHint.isEmpty() ? QString::fromStdString(fit.hint) : openingHint);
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
  // Cannot fail: every character went through fitField, which lets only
  // characters of the code page in.
  return textOf(field->text());
}

}  // namespace

std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         bool japaneseInput, FieldKind kind) {
  return run(owner, title, prompt, initial, japaneseInput, nullptr, QString(), kind);
}

std::optional<text::Text> runInputDialog(QWidget* owner, const text::Text& title,
                                         const text::Text& prompt, const text::Text& initial,
                                         const desktop::InputMethodControl& inputMethod,
                                         const QString& openingHint, FieldKind kind) {
  return run(owner, title, prompt, initial, inputMethod.japaneseInput(), &inputMethod, openingHint,
             kind);
}

}  // namespace forms
