// SPDX-License-Identifier: MIT
#include "qt/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <span>

#include "qt/message_box_speech.h"
#include "toolkit/toolkit.h"

namespace forms {
namespace {

struct ButtonKind {
  QMessageBox::StandardButton button;
  int result;
  const char* caption;  // UTF-8
  const char* objectName;
};

// Captions as a Japanese desktop has them, with the usual access keys.
constexpr ButtonKind kOk{QMessageBox::Ok, results::kOk, "OK", "okButton"};
constexpr ButtonKind kCancel{QMessageBox::Cancel, results::kCancel, "キャンセル", "cancelButton"};
constexpr ButtonKind kAbort{QMessageBox::Abort, results::kAbort, "中止(&A)", "abortButton"};
constexpr ButtonKind kRetry{QMessageBox::Retry, results::kRetry, "再試行(&R)", "retryButton"};
constexpr ButtonKind kIgnore{QMessageBox::Ignore, results::kIgnore, "無視(&I)", "ignoreButton"};
constexpr ButtonKind kYes{QMessageBox::Yes, results::kYes, "はい(&Y)", "yesButton"};
constexpr ButtonKind kNo{QMessageBox::No, results::kNo, "いいえ(&N)", "noButton"};

struct ButtonSet {
  std::array<ButtonKind, 3> kinds;  // the first is the default
  std::size_t count;
  ButtonKind escape;  // what Escape and the close box choose
  std::span<const ButtonKind> buttons() const { return {kinds.data(), count}; }
};

// Indexed by the buttons code.
constexpr std::array<ButtonSet, 6> kButtonSets{{
    {{kOk}, 1, kOk},
    {{kOk, kCancel}, 2, kCancel},
    {{kAbort, kRetry, kIgnore}, 3, kAbort},
    {{kYes, kNo, kCancel}, 3, kCancel},
    {{kYes, kNo}, 2, kNo},
    {{kRetry, kCancel}, 2, kCancel},
}};

// Indexed by the icon code.
constexpr std::array<QMessageBox::Icon, 5> kIcons{QMessageBox::Critical, QMessageBox::Question,
                                                  QMessageBox::Warning, QMessageBox::Information,
                                                  QMessageBox::NoIcon};

}  // namespace

int showMessage(QWidget* owner, const QString& caption, const QString& message, int buttonsCode,
                int iconCode) {
  if (buttonsCode < 0 || buttonsCode >= static_cast<int>(kButtonSets.size()) || iconCode < 0 ||
      iconCode >= static_cast<int>(kIcons.size())) {
    return kBadMessageCode;
  }
  const ButtonSet& set = kButtonSets[static_cast<std::size_t>(buttonsCode)];

  QMessageBox box(kIcons[static_cast<std::size_t>(iconCode)], caption, message,
                  QMessageBox::NoButton, owner);
  box.setObjectName(QStringLiteral("messageBox"));
  box.setTextFormat(Qt::PlainText);
  describeMessage(box, message);
  if (owner) {
    box.setWindowModality(Qt::WindowModal);
    // QMessageBox turns a window-modal box into a sheet, a kind of window
    // that Qt's Wayland client does not decorate: on GNOME the box came
    // without its title bar, caption and close button. A dialog it stays.
    box.setWindowFlags((box.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  }

  QPushButton* escape = nullptr;
  for (const ButtonKind& kind : set.buttons()) {
    QPushButton* button = box.addButton(kind.button);
    button->setText(QString::fromUtf8(kind.caption));
    button->setObjectName(QString::fromLatin1(kind.objectName));
    if (!box.defaultButton()) box.setDefaultButton(button);
    if (kind.button == set.escape.button) escape = button;
  }
  box.setEscapeButton(escape);

  box.exec();

  const QAbstractButton* clicked = box.clickedButton();
  for (const ButtonKind& kind : set.buttons()) {
    if (clicked && clicked == box.button(kind.button)) return kind.result;
  }
  // Closed without a button (the program is being ended): as if escaped.
  return set.escape.result;
}

}  // namespace forms
