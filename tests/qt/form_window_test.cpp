// SPDX-License-Identifier: MIT
// The window built from a description: option groups, events, keyboard, focus.
#include "qt/form_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <array>
#include <vector>

#include "qt/activate_window.h"
#include "qt/recording_form.h"

namespace {

using forms::EventKind;
using namespace testform;

using FormWindowTest = RecordingForm;

// Clicks on RADIO2 and RADIO4 must not clear each other, so both end up selected at once. Within
// its own run a click leaves the clicked button selected and RADIO1 off.
TEST_F(FormWindowTest, OptionGroupsAreRunsBetweenGroupStarts) {
  click(RADIO2);
  EXPECT_TRUE(b(RADIO2)->isChecked());
  EXPECT_FALSE(b(RADIO1)->isChecked());
  EXPECT_FALSE(b(RADIO4)->isChecked()) << "another run is untouched";
  click(RADIO4);
  EXPECT_TRUE(b(RADIO2)->isChecked());
  EXPECT_TRUE(b(RADIO4)->isChecked());
  // A click on the selected button keeps it selected and raises the event again.
  click(RADIO4);
  EXPECT_TRUE(b(RADIO4)->isChecked());
  // Three clicks give three entries, and the comparison covers their order as well as their
  // content.
  const std::vector<Raised> expected = {
      {RADIO2, EventKind::On, true}, {RADIO4, EventKind::On, true}, {RADIO4, EventKind::On, true}};
  EXPECT_EQ(raised, expected) << "each button is selected before its event";
}

TEST_F(FormWindowTest, FindsControlsByNameWhateverTheCase) {
  // RADIO55 begins with the full name RADIO5, so a lookup that matched only a prefix would fail
  // the second check.
  EXPECT_EQ(form.find("radio5"), std::optional<std::size_t>(RADIO5));
  EXPECT_EQ(form.find("RADIO55"), std::nullopt);
}

TEST_F(FormWindowTest, EventsRaisedByMouse) {
  // A push button raises its event on the release, not on the press.
  QTest::mousePress(form.control(BUTTON1), Qt::LeftButton);
  EXPECT_TRUE(raised.empty());
  QTest::mouseRelease(form.control(BUTTON1), Qt::LeftButton);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].kind, EventKind::On);
  // Emptied after each step, so that every expectation lists just the events of its own step.
  raised.clear();

  // A check box toggles, then raises.
  click(CHECK1);
  EXPECT_EQ(raised, (std::vector<Raised>{{CHECK1, EventKind::On, true}}));
  EXPECT_EQ(form.checkState(CHECK1), 1);
  raised.clear();

  // A static text raises on the press; a double click's second press is a double click.
  QTest::mousePress(form.control(TEXT1), Qt::LeftButton);
  // Counted before the release, which proves that the press alone raised the event.
  EXPECT_EQ(raised.size(), 1u);
  QTest::mouseRelease(form.control(TEXT1), Qt::LeftButton);
  // Adds just the DblClick entry; the Click entry comes from the press and release before it. The
  // right click that follows adds nothing.
  QTest::mouseDClick(form.control(TEXT1), Qt::LeftButton);
  QTest::mouseClick(form.control(TEXT1), Qt::RightButton);
  const std::vector<Raised> texts = {{TEXT1, EventKind::Click, false},
                                     {TEXT1, EventKind::DblClick, false}};
  EXPECT_EQ(raised, texts);
  raised.clear();

  // Disabled controls raise nothing; a frame takes no clicks.
  click(BUTTON6);
  // RADIO3 has to be disabled here, while BUTTON6 starts out disabled: the Tab test has to enable
  // it before it joins the cycle.
  b(RADIO3)->setEnabled(false);
  click(RADIO3);
  EXPECT_FALSE(b(RADIO3)->isChecked());
  EXPECT_TRUE(form.control(GROUP1)->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(form.control(GROUP1)->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(raised.empty());
}

TEST_F(FormWindowTest, FrameLiesBehindItsButtons) {
  // geometry() is relative to the parent, the coordinates childAt() takes, so the centre needs no
  // mapping.
  const QPoint onRadio2 = form.control(RADIO2)->geometry().center();
  EXPECT_EQ(form.childAt(onRadio2), form.control(RADIO2));
}

TEST_F(FormWindowTest, TabCyclesThroughEnabledStopsThenTheWindow) {
  EXPECT_EQ(focus(), &form) << "right after start the window itself has the focus";
  std::vector<QString> order;
  // Eight steps make one full cycle: seven enabled stops and the window. Each key goes to whatever
  // has the focus at that moment, so focus() is asked anew every time.
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(focus(), Qt::Key_Tab);
    order.push_back(focus() == &form ? QString("window") : focus()->objectName());
  }
  const std::vector<QString> expected = {"BUTTON1", "RADIO1", "RADIO2", "RADIO3",
                                         "CHECK1",  "RADIO4", "RADIO5", "window"};
  EXPECT_EQ(order, expected);
  // Backwards from the window leads to the last stop, RADIO5. Once enabled, BUTTON6 comes between
  // RADIO5 and the window.
  QTest::keyClick(focus(), Qt::Key_Backtab);
  EXPECT_EQ(focus(), form.control(RADIO5));
  b(BUTTON6)->setEnabled(true);
  QTest::keyClick(focus(), Qt::Key_Tab);
  EXPECT_EQ(focus(), form.control(BUTTON6)) << "an enabled BUTTON6 joins the cycle";
  QTest::keyClick(focus(), Qt::Key_Tab);
  EXPECT_EQ(focus(), &form);
}

TEST_F(FormWindowTest, EnterAndSpaceClickOnReleaseWithoutRepeat) {
  // Nothing happens while the window itself has the focus.
  QTest::keyClick(&form, Qt::Key_Return);
  QTest::keyClick(&form, Qt::Key_Space);
  EXPECT_TRUE(raised.empty());

  form.control(CHECK1)->setFocus();
  QTest::keyPress(form.control(CHECK1), Qt::Key_Return);
  EXPECT_TRUE(b(CHECK1)->isDown()) << "shown pressed while the key is down";
  EXPECT_TRUE(raised.empty());
  // The last argument marks the press as an auto-repeat, as a held key sends it. Together with the
  // first press and the release it must still give one event.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(form.control(CHECK1), &repeat);
  QTest::keyRelease(form.control(CHECK1), Qt::Key_Return);
  EXPECT_EQ(raised, (std::vector<Raised>{{CHECK1, EventKind::On, true}}));

  form.control(RADIO3)->setFocus();
  QTest::keyClick(form.control(RADIO3), Qt::Key_Space);
  EXPECT_TRUE(b(RADIO3)->isChecked());
  // Arrow keys and letters do nothing to a control.
  QTest::keyClick(form.control(RADIO3), Qt::Key_Left);
  QTest::keyClick(form.control(RADIO3), Qt::Key_A);
  EXPECT_EQ(focus(), form.control(RADIO3));
  EXPECT_TRUE(b(RADIO3)->isChecked());
  // One event from CHECK1 and one from Space on RADIO3; the arrow key and the letter added none.
  EXPECT_EQ(raised.size(), 2u);
}

TEST_F(FormWindowTest, CtrlCOnTheWindowRequestsABreak) {
  int breaks = 0;
  // The handler holds a reference to a local, so it may run only while this test body does.
  form.setOnBreak([&] { ++breaks; });
  form.control(BUTTON1)->setFocus();
  QTest::keyClick(form.control(BUTTON1), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(breaks, 0) << "only while the window itself has the focus";
  form.setFocus();
  QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(breaks, 1);
}

TEST_F(FormWindowTest, FocusReturnsToTheWindowAfterADialog) {
  click(RADIO2);
  EXPECT_EQ(focus(), form.control(RADIO2)) << "a click gives a button the focus";
  QDialog dialog(&form);
  dialog.setModal(true);
  // Queued before exec(), which blocks until the dialog closes. The timer fires inside the
  // dialog's own event loop and accepts it there; without it exec() would not return.
  QTimer::singleShot(0, &dialog, [&] {
    qt_testing::activateNow(&dialog);
    dialog.accept();
  });
  dialog.exec();
  qt_testing::activateNow(&form);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  // The focus does not go back to RADIO2, which had it before the dialog opened.
  EXPECT_EQ(focus(), &form);
}

}  // namespace
