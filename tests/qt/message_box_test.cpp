// SPDX-License-Identifier: MIT
#include "qt/message_box.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "qt/modal_dialog.h"
#include "toolkit/toolkit.h"

using dialogs_testing::whenModal;

namespace {

// Opens real message boxes through forms::showMessage and checks the buttons, results, icon, text
// and modality that its integer codes produce. The parameterized tests take their expectations
// from one table row per buttons code, each row listing Button entries. Because showMessage waits
// until its box is closed, the steps that inspect and close the box are queued with whenModal
// beforehand and run inside that wait. Codes outside the valid ranges are tested without queued
// steps, as no box may open for them.
struct Button {
  const char* objectName;
  const char* caption;
  int result;
};

const Button kOk{"okButton", "OK", forms::results::kOk};
// Captions are compared with QPushButton::text(), which keeps the & that marks a mnemonic, so
// "はい(&Y)" is written with it. OK and Cancel are expected without one.
const Button kCancel{"cancelButton", "キャンセル", forms::results::kCancel};
const Button kAbort{"abortButton", "中止(&A)", forms::results::kAbort};
const Button kRetry{"retryButton", "再試行(&R)", forms::results::kRetry};
const Button kIgnore{"ignoreButton", "無視(&I)", forms::results::kIgnore};
const Button kYes{"yesButton", "はい(&Y)", forms::results::kYes};
const Button kNo{"noButton", "いいえ(&N)", forms::results::kNo};

// One row per buttons code. The buttons vector must not be empty, since the tests take its front()
// as the default button.
struct ButtonsCase {
  const char* name;
  int code;
  std::vector<Button> buttons;  // the first is the default
  int escapeResult;             // Escape and the close box
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ButtonsCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const ButtonsCase& c, std::ostream* os) { *os << c.name; }

class MessageButtons : public testing::TestWithParam<ButtonsCase> {};

// Shows the box and runs `steps` in it; the result of showMessage.
int show(int buttonsCode, std::function<void(QWidget*)> steps, int iconCode = 3) {
  // The steps must be queued before the call below, which does not return while the box is open.
  // The zero timer behind whenModal fires in the box's own event loop.
  whenModal(std::move(steps));
  return forms::showMessage(nullptr, QStringLiteral("タグ作成完了！"),
                            QStringLiteral("クリッブボードにコーピーされました"), buttonsCode,
                            iconCode);
}

TEST_P(MessageButtons, HasTheButtonsOfItsCode) {
  const ButtonsCase& c = GetParam();
  show(c.code, [&](QWidget* box) {
    // Counting all push buttons catches a surplus one; the loop below would only notice one that
    // is missing or wrongly captioned.
    const auto found = box->findChildren<QPushButton*>();
    EXPECT_EQ(found.size(), static_cast<qsizetype>(c.buttons.size()));
    for (const Button& b : c.buttons) {
      auto* button = box->findChild<QPushButton*>(QString::fromLatin1(b.objectName));
      // A failed ASSERT leaves only this lambda, with the box still open. whenModal then records a
      // failure and rejects the dialog, so showMessage can still return.
      ASSERT_NE(button, nullptr) << b.objectName;
      EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
    }
    auto* def = box->findChild<QPushButton*>(QString::fromLatin1(c.buttons.front().objectName));
    EXPECT_TRUE(def->isDefault());
    QTest::keyClick(box, Qt::Key_Escape);
  });
}

TEST_P(MessageButtons, EachButtonGivesItsResult) {
  const ButtonsCase& c = GetParam();
  for (const Button& b : c.buttons) {
    // A click closes the box, so each button gets a box of its own: three in turn for code 2.
    const int result = show(c.code, [&](QWidget* box) {
      auto* button = box->findChild<QPushButton*>(QString::fromLatin1(b.objectName));
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(result, b.result) << b.objectName;
  }
}

TEST_P(MessageButtons, EnterChoosesTheDefault) {
  const ButtonsCase& c = GetParam();
  EXPECT_EQ(show(c.code, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }),
            c.buttons.front().result);
}

TEST_P(MessageButtons, EscapeAndCloseChooseTheEscapeButton) {
  const ButtonsCase& c = GetParam();
  EXPECT_EQ(show(c.code, [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }),
            c.escapeResult);
  // close() takes the path of the close box instead of a key press and must give the same result.
  // Code 4 has no Cancel button, so both ways are expected to give kNo there.
  EXPECT_EQ(show(c.code, [](QWidget* box) { box->close(); }), c.escapeResult);
}

// The lambda turns the row names into test name suffixes, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, MessageButtons,
    testing::Values(ButtonsCase{"ok", 0, {kOk}, forms::results::kOk},
                    ButtonsCase{"ok_cancel", 1, {kOk, kCancel}, forms::results::kCancel},
                    ButtonsCase{
                        "abort_retry_ignore", 2, {kAbort, kRetry, kIgnore}, forms::results::kAbort},
                    ButtonsCase{"yes_no_cancel", 3, {kYes, kNo, kCancel}, forms::results::kCancel},
                    ButtonsCase{"yes_no", 4, {kYes, kNo}, forms::results::kNo},
                    ButtonsCase{"retry_cancel", 5, {kRetry, kCancel}, forms::results::kCancel}),
    [](const auto& info) { return std::string(info.param.name); });

// The array index is the icon code: 0 is Critical, 3 is Information and 4 shows no icon.
TEST(MessageBox, ShowsCaptionTextAndIconOfItsCode) {
  const QMessageBox::Icon icons[] = {QMessageBox::Critical, QMessageBox::Question,
                                     QMessageBox::Warning, QMessageBox::Information,
                                     QMessageBox::NoIcon};
  for (int code = 0; code < 5; ++code) {
    show(
        0,
        [&](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(box->icon(), icons[code]) << "icon code " << code;
          EXPECT_EQ(box->windowTitle(), QStringLiteral("タグ作成完了！"));
          EXPECT_EQ(box->text(), QStringLiteral("クリッブボードにコーピーされました"));
          box->close();
        },
        code);
  }
}

TEST(MessageBox, ShowsMarkupAsItIs) {
  whenModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    // With Qt's automatic format this text would be taken for rich text and lose its tags on
    // screen.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->close();
  });
  forms::showMessage(nullptr, QStringLiteral("zorvane.EXE"), QStringLiteral("<b>x</b> &amp;"), 0,
                     2);
}

TEST(MessageBox, IsModalToItsOwner) {
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  whenModal([&](QWidget* box) {
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // A dialog with its title bar; Wayland leaves a sheet undecorated.
    EXPECT_EQ(box->windowType(), Qt::Dialog);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    box->close();
  });
  forms::showMessage(&owner, QStringLiteral("画像挿入時の注意！"),
                     QStringLiteral("著作権など十分に注意してください"), 0, 2);
}

TEST(MessageBox, CodesOutOfRangeShowNothing) {
  // The pairs step just below and just past each range, 0 to 5 for buttons and 0 to 4 for icons;
  // the last has both codes out of range.
  const std::pair<int, int> bad[] = {{-1, 0}, {6, 0}, {0, -1}, {0, 5}, {100, 100}};
  for (const auto& [buttons, icon] : bad) {
    EXPECT_EQ(forms::showMessage(nullptr, QStringLiteral("a"), QStringLiteral("b"), buttons, icon),
              forms::kBadMessageCode)
        << buttons << "/" << icon;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
