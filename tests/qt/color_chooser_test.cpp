// SPDX-License-Identifier: MIT
#include "qt/color_chooser.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "qt/modal_dialog.h"

using dialogs_testing::whenModal;

namespace {

// Drives forms::ColorChooser through Qt's own colour dialog. pick() returns only after its modal
// dialog has closed, so every test first gives whenModal a callback, which inspects or changes the
// dialog and then closes it with OK, Cancel or Escape. The custom colours are static in
// QColorDialog and so shared by all tests of one process. A widget of another type is reported
// here and comes back as null.
QColorDialog* asColorDialog(QWidget* w) {
  auto* dialog = qobject_cast<QColorDialog*>(w);
  EXPECT_NE(dialog, nullptr);
  return dialog;
}

// Presses the real button, so the dialog closes the way it does for a user. ASSERT_NE returns from
// the function, which is why this returns void.
void clickOk(QColorDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

TEST(ColorChooser, OpensOnBlackWithSixteenWhiteCustomColours) {
  // Custom colours can be set without a dialog. Slot 5 must be white again when the chooser opens,
  // which shows that it resets what it finds.
  QColorDialog::setCustomColor(5, Qt::red);  // as another dialog might have left it
  forms::ColorChooser chooser;
  whenModal([](QWidget* w) {
    QColorDialog* dialog = asColorDialog(w);
    ASSERT_NE(dialog, nullptr);
    // A native dialog would not have the child widgets that the other tests look up and click.
    EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("色を選択"));  // Qt's texts in Japanese
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::black));
    EXPECT_EQ(QColorDialog::customCount(), 16);
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
      EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::white)) << "slot " << i;
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  chooser.pick(nullptr);
}

TEST(ColorChooser, AcceptedColourHasRedInTheLowByte) {
  struct Case {
    QColor colour;
    std::uint32_t want;
  };
  // For (255, 128, 0), red 0xFF is the low byte, green 0x80 the next and blue 0x00 the third,
  // which gives 0x0080FF: the reverse of the usual #ff8000.
  const Case cases[] = {{QColor(255, 128, 0), 0x0080FF},
                        {QColor(255, 0, 0), 0x0000FF},
                        {QColor(0, 0, 255), 0xFF0000},
                        {QColor(Qt::white), 0xFFFFFF},
                        {QColor(Qt::black), 0x000000}};
  forms::ColorChooser chooser;
  for (const Case& c : cases) {
    whenModal([&](QWidget* w) {
      QColorDialog* dialog = asColorDialog(w);
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(c.colour);
      clickOk(dialog);
    });
    const forms::ColorChooser::Result result = chooser.pick(nullptr);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.colour, c.want) << c.colour.name().toStdString();
  }
}

TEST(ColorChooser, CancelAndEscapeGiveNoColour) {
  forms::ColorChooser chooser;
  whenModal([](QWidget* w) {
    QColorDialog* dialog = asColorDialog(w);
    ASSERT_NE(dialog, nullptr);
    // Red is selected before Cancel, so the empty result shows that a selection is dropped.
    dialog->setCurrentColor(Qt::red);
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  forms::ColorChooser::Result result = chooser.pick(nullptr);
  EXPECT_FALSE(result.failed);
  // Empty rather than 0, because 0x000000 is black, a colour that can be chosen.
  EXPECT_EQ(result.colour, std::nullopt);

  whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  result = chooser.pick(nullptr);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.colour, std::nullopt);
}

TEST(ColorChooser, CustomColoursLiveForTheRunAndEachPickStartsOnBlack) {
  forms::ColorChooser chooser;
  whenModal([](QWidget* w) {
    QColorDialog::setCustomColor(3, QColor(10, 20, 30));  // the user keeps a colour
    asColorDialog(w)->setCurrentColor(Qt::green);
    clickOk(asColorDialog(w));
  });
  chooser.pick(nullptr);
  whenModal([](QWidget* w) {
    // The green accepted in the first pick is not carried over, while slot 3 is: the custom
    // colours are not reset on a second pick.
    EXPECT_EQ(asColorDialog(w)->currentColor(), QColor(Qt::black));
    EXPECT_EQ(QColorDialog::customColor(3), QColor(10, 20, 30));
    EXPECT_EQ(QColorDialog::customColor(4), QColor(Qt::white));
    QTest::keyClick(w, Qt::Key_Escape);
  });
  chooser.pick(nullptr);
}

TEST(ColorChooser, IsModalToItsOwner) {
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  forms::ColorChooser chooser;
  whenModal([&](QWidget* w) {
    EXPECT_EQ(w->parentWidget(), &owner);
    // Window modality blocks the owner's window rather than the whole application.
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  chooser.pick(&owner);
}

// Assistive technology sets the HTML field's text rather than typing it: a
// whole #RRGGBB set there is the colour chosen, as when it is typed.
TEST(ColorChooser, AColourSetInTheHtmlFieldIsTaken) {
  forms::ColorChooser chooser;
  whenModal([](QWidget* w) {
    QColorDialog* dialog = asColorDialog(w);
    ASSERT_NE(dialog, nullptr);
    QLineEdit* html = nullptr;
    // The dialog has no public access to this field, so it is found through its label, whose buddy
    // is the line edit.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->text().contains(QLatin1String("HTML"))) {
        html = qobject_cast<QLineEdit*>(label->buddy());
      }
    }
    ASSERT_NE(html, nullptr);
    // setText emits textChanged but not textEdited, so this passes only if the dialog follows
    // changes that were not typed.
    html->setText(QStringLiteral("#ff8000"));
    EXPECT_EQ(dialog->currentColor(), QColor(255, 128, 0));
    clickOk(dialog);
  });
  EXPECT_EQ(chooser.pick(nullptr).colour, std::optional<std::uint32_t>(0x0080FF));
}

}  // namespace
