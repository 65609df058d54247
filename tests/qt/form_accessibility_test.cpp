// SPDX-License-Identifier: MIT
// What assistive technology sees of a form and what its actions do: the tree
// in the form's order with frames as groupings, the roles and states, and one
// event for each operation of a control, however it is operated.
#include "qt/form_accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QTimer>
#include <QtGlobal>
#include <string>
#include <vector>

#include "qt/activate_window.h"
#include "qt/client_area.h"
#include "qt/recording_form.h"

namespace {

using forms::EventKind;
using namespace testform;

using FormAccessibilityTest = RecordingForm;

QAccessibleInterface* iface(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

std::vector<QString> childNames(QAccessibleInterface* parent) {
  std::vector<QString> names;
  for (int i = 0; i < parent->childCount(); ++i)
    names.push_back(parent->child(i)->object()->objectName());
  return names;
}

void act(QWidget* control, const QString& action) {
  QAccessibleActionInterface* actions = iface(control)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(action))
      << control->objectName().toStdString() << " offers "
      << actions->actionNames().join(',').toStdString();
  actions->doAction(action);
}

TEST_F(FormAccessibilityTest, TreeFollowsTheFormsOrderWithFramesAsGroupings) {
  QAccessibleInterface* window = iface(&form);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("テスト"));
  // The frame lies behind its buttons on the screen, but comes in its own
  // place here, holding them.
  const std::vector<QString> top = {"BUTTON1", "TEXT1",   "GROUP1", "CHECK1",     "RADIO4",
                                    "RADIO5",  "BUTTON6", "TEXT2",  "client area"};
  EXPECT_EQ(childNames(window), top);
  QAccessibleInterface* frame = iface(form.control(GROUP1));
  EXPECT_EQ(frame->role(), QAccessible::Grouping);
  EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("枠"));
  EXPECT_EQ(childNames(frame), (std::vector<QString>{"RADIO1", "RADIO2", "RADIO3"}));
  EXPECT_EQ(window->indexOfChild(frame), 2);
  QAccessibleInterface* radio2 = iface(form.control(RADIO2));
  EXPECT_EQ(radio2->parent(), frame);
  EXPECT_EQ(frame->indexOfChild(radio2), 1);
  EXPECT_EQ(window->indexOfChild(radio2), -1) << "a member is the frame's child, not the window's";
  EXPECT_EQ(iface(form.control(CHECK1))->parent(), window);
  QAccessibleInterface* client = window->child(window->childCount() - 1);
  EXPECT_EQ(client->role(), QAccessible::Client);
  EXPECT_EQ(client->parent(), window);
  EXPECT_EQ(window->indexOfChild(client), window->childCount() - 1);
  EXPECT_EQ(client->childCount(), 0);
  EXPECT_EQ(client->text(QAccessible::Name), QString()) << "the window's caption names it";
}

// While the window itself has the keyboard focus, its client area has the
// accessibility focus, never the window; a control that takes the focus has
// it alone. (Which focus events the bus carries, the end-to-end tests see.)
TEST_F(FormAccessibilityTest, ClientAreaHoldsTheFocusWhileTheWindowHasIt) {
  QAccessibleInterface* window = iface(&form);
  QAccessibleInterface* client = window->child(window->childCount() - 1);
  QAccessibleInterface* button1 = iface(form.control(BUTTON1));
  ASSERT_EQ(focus(), &form) << "the window itself has the focus after start";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "at start" : "after Shift+Tab back to the window");
    EXPECT_TRUE(client->state().focused);
    EXPECT_TRUE(client->state().focusable);
    EXPECT_FALSE(window->state().focused);
    EXPECT_EQ(window->focusChild(), client);
    QTest::keyClick(&form, Qt::Key_Tab);
    ASSERT_EQ(focus(), form.control(BUTTON1));
    EXPECT_FALSE(client->state().focused);
    EXPECT_TRUE(button1->state().focused);
    QTest::keyClick(form.control(BUTTON1), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focus(), &form);
  }
}

TEST_F(FormAccessibilityTest, RolesStatesAndNames) {
  struct Row {
    std::size_t control;
    QAccessible::Role role;
    const char* name;
    bool checked;
  };
  const Row rows[] = {
      {BUTTON1, QAccessible::Button, "ボタン", false},
      {RADIO1, QAccessible::RadioButton, "選択", true},
      {RADIO2, QAccessible::RadioButton, "選択", false},
      {CHECK1, QAccessible::CheckBox, "太字", false},
      {TEXT1, QAccessible::StaticText, "リンク", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(form.control(row.control)->objectName().toStdString());
    QAccessibleInterface* control = iface(form.control(row.control));
    EXPECT_EQ(control->role(), row.role);
    EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(row.name));
    EXPECT_EQ(control->state().checked, row.checked);
    EXPECT_FALSE(control->state().defaultButton);
  }
  EXPECT_TRUE(iface(form.control(BUTTON6))->state().disabled);

  // A static text whose press the program serves is a link one can press.
  QAccessibleInterface* text = iface(form.control(TEXT1));
  EXPECT_TRUE(text->actionInterface()->actionNames().isEmpty());
  form.setServes([](std::size_t c, EventKind k) { return c == TEXT1 && k == EventKind::Click; });
  EXPECT_EQ(text->role(), QAccessible::Link);
  EXPECT_EQ(text->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::pressAction()});
  EXPECT_EQ(iface(form.control(TEXT2))->role(), QAccessible::StaticText);
}

// The mouse, Space, Enter and assistive technology's action each make one
// click: the state changes first, then exactly one event.
TEST_F(FormAccessibilityTest, EveryWayOfOperatingAControlRaisesOneEvent) {
  form.setServes([](std::size_t, EventKind) { return true; });
  enum class Way { Mouse, Space, Enter, Action };
  const Way ways[] = {Way::Mouse, Way::Space, Way::Enter, Way::Action};
  const QString toggle = QAccessibleActionInterface::toggleAction();
  const QString press = QAccessibleActionInterface::pressAction();
  struct Row {
    std::size_t control;
    QString action;
  };
  // RADIO1 is selected already: a click keeps it so and raises again.
  const Row rows[] = {{BUTTON1, press}, {RADIO2, toggle}, {RADIO1, toggle}, {CHECK1, toggle}};
  for (const Row& row : rows) {
    for (Way way : ways) {
      SCOPED_TRACE(form.control(row.control)->objectName().toStdString() + " way " +
                   std::to_string(static_cast<int>(way)));
      // Each time from the same start: RADIO1 selected, CHECK1 clear.
      b(RADIO1)->setChecked(true);
      b(CHECK1)->setChecked(false);
      raised.clear();
      QWidget* control = form.control(row.control);
      switch (way) {
        case Way::Mouse: click(row.control); break;
        case Way::Space:
        case Way::Enter:
          control->setFocus();
          QTest::keyClick(control, way == Way::Space ? Qt::Key_Space : Qt::Key_Return);
          break;
        case Way::Action: act(control, row.action); break;
      }
      const bool checkable = b(row.control)->isCheckable();
      EXPECT_EQ(raised, (std::vector<Raised>{{row.control, EventKind::On, checkable}}));
      if (row.control == RADIO2) {
        EXPECT_FALSE(b(RADIO1)->isChecked());
      }
    }
  }

  raised.clear();
  QTest::mousePress(form.control(TEXT1), Qt::LeftButton);
  act(form.control(TEXT1), press);
  EXPECT_EQ(raised, (std::vector<Raised>{{TEXT1, EventKind::Click, false},
                                         {TEXT1, EventKind::Click, false}}));
}

TEST_F(FormAccessibilityTest, ActionsDoNothingWhereAClickWouldNot) {
  form.setServes([](std::size_t, EventKind) { return true; });
  const QString toggle = QAccessibleActionInterface::toggleAction();
  act(form.control(BUTTON6), QAccessibleActionInterface::pressAction());
  b(RADIO3)->setEnabled(false);
  act(form.control(RADIO3), toggle);
  EXPECT_FALSE(b(RADIO3)->isChecked());
  EXPECT_TRUE(iface(form.control(GROUP1))->actionInterface()->actionNames().isEmpty())
      << "a frame takes no clicks";

  // A dialog over the form keeps it from taking input, from the user and
  // from assistive technology alike.
  QDialog dialog(&form);
  dialog.setModal(true);
  QTimer::singleShot(0, &dialog, [&] {
    act(form.control(RADIO2), toggle);
    act(form.control(CHECK1), toggle);
    act(form.control(TEXT1), QAccessibleActionInterface::pressAction());
    dialog.accept();
  });
  dialog.exec();
  EXPECT_FALSE(b(RADIO2)->isChecked());
  EXPECT_FALSE(b(CHECK1)->isChecked());
  EXPECT_TRUE(raised.empty());
}

TEST_F(FormAccessibilityTest, ButtonsAreLabelledByTheirFrame) {
  QAccessibleInterface* frame = iface(form.control(GROUP1));
  const auto labels = iface(form.control(RADIO2))->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first, frame);
  EXPECT_TRUE(iface(form.control(CHECK1))->relations(QAccessible::Label).isEmpty())
      << "a button outside every frame";
  std::vector<QString> members;
  for (const auto& [member, relation] : frame->relations(QAccessible::Labelled)) {
    EXPECT_EQ(relation, QAccessible::Labelled);
    members.push_back(member->object()->objectName());
  }
  EXPECT_EQ(members, (std::vector<QString>{"RADIO1", "RADIO2", "RADIO3"}));
}

// The window's words are its client area's description; a greyed frame
// says why.
TEST_F(FormAccessibilityTest, ClientAreaSaysWhatToDoAndGreyedControlsWhy) {
  QAccessibleInterface* client = iface(&form)->child(iface(&form)->childCount() - 1);
  EXPECT_EQ(client->text(QAccessible::Description), QStringLiteral("選んで下さい。状態。"));
  EXPECT_EQ(iface(&form)->text(QAccessible::Description), QString())
      << "said by its client area, not twice";
  EXPECT_EQ(iface(form.control(BUTTON6))->text(QAccessible::Description), QString())
      << "greyed, but with nothing to say";
  EXPECT_EQ(iface(form.control(GROUP1))->text(QAccessible::Description), QString());

  form.control(BUTTON6)->setEnabled(true);
  form.setCaption(TEXT2, QStringLiteral("確認して押して下さい"));
  for (std::size_t c : {GROUP1, RADIO2}) form.control(c)->setEnabled(false);
  EXPECT_EQ(client->text(QAccessible::Description),
            QStringLiteral("確認して押して下さい。押すと終わります。"));
  EXPECT_EQ(iface(form.control(GROUP1))->text(QAccessible::Description),
            QStringLiteral("今は使えません"));
  EXPECT_EQ(iface(form.control(RADIO2))->text(QAccessible::Description), QString())
      << "its frame, which labels it, says why";
  EXPECT_EQ(iface(form.control(RADIO1))->text(QAccessible::Description), QString())
      << "still usable";
}

// What assistive technology is told as the form changes. Before Qt 6.8 an
// announcement is a notification of the window that appears with the text
// (announcer.h); the last one stays, so the test reads its name.
class FormSpeechTest : public FormAccessibilityTest {
 protected:
  void SetUp() override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    GTEST_SKIP() << "announcements are events of their own here (the end-to-end test hears them)";
#endif
  }
  QString announced() {
    QCoreApplication::processEvents();
    auto* notification =
        form.findChild<QWidget*>(QStringLiteral("announcement"), Qt::FindDirectChildrenOnly);
    if (!notification) return {};
    QAccessibleInterface* i = iface(notification);
    EXPECT_EQ(i->role(), QAccessible::Notification);
    EXPECT_EQ(i->parent(), iface(&form));
    EXPECT_EQ(iface(&form)->indexOfChild(i), -1) << "not a control of the form";
    const QString text = i->text(QAccessible::Name);
    notification->hide();  // the next announcement shows it anew
    return notification->isVisible() ? QString() : text;
  }
};

TEST_F(FormSpeechTest, FramesThatBecomeUnavailableOrUsableAreAnnounced) {
  for (std::size_t c : {GROUP1, RADIO2}) form.control(c)->setEnabled(false);
  // Once the event loop comes back, the frame is announced as unavailable;
  // then as usable again.
  EXPECT_EQ(announced(), QStringLiteral("使えなくなりました：枠。"));
  form.control(GROUP1)->setEnabled(true);
  EXPECT_EQ(announced(), QStringLiteral("使えるようになりました：枠。"));
}

// Changes made while a dialog is open are said with the window as it takes
// the focus again (the description a focus moving on keeps: the next test).
TEST_F(FormSpeechTest, WhatChangesUnderADialogIsSaidWithTheWindow) {
  QDialog dialog(&form);
  dialog.setModal(true);
  QString meanwhile = QStringLiteral("not looked at");
  QTimer::singleShot(0, &dialog, [&] {
    qt_testing::activateNow(&dialog);
    form.control(GROUP1)->setEnabled(false);
    meanwhile = announced();
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(meanwhile, QString()) << "nothing while the form is not the active window";
  form.control(BUTTON6)->setEnabled(true);
  qt_testing::activateNow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QAccessibleInterface* client = iface(&form)->child(iface(&form)->childCount() - 1);
  EXPECT_EQ(client->text(QAccessible::Description),
            QStringLiteral("使えなくなりました：枠。状態。押すと終わります。"));
  EXPECT_EQ(announced(), QString()) << "said once, with the window";
}

// The window's news after a dialog stays part of its words (its client
// area's description) as the focus moves on to a control: a screen reader
// reads the words again as the focus moves, and says a late description
// event whose text differs as news (the window's words twice). The news
// goes once the window is reached again by Tab, or left. (Accessibility
// events do not leave the offscreen platform, so whether an event is raised
// is heard by the end-to-end screen-reader test, not here.)
TEST_F(FormAccessibilityTest, WindowsNewsStaysAsTheFocusMovesOn) {
  // A modal dialog of the form, made active, with the frame's state set
  // under it; then the form active again.
  const auto underADialog = [this](bool frameEnabled) {
    QDialog dialog(&form);
    dialog.setModal(true);
    QTimer::singleShot(0, &dialog, [&] {
      qt_testing::activateNow(&dialog);
      form.control(GROUP1)->setEnabled(frameEnabled);
      QCoreApplication::processEvents();
      dialog.accept();
    });
    dialog.exec();
    qt_testing::activateNow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    QCoreApplication::processEvents();
  };
  const auto description = [this] {
    return iface(form.clientArea())->text(QAccessible::Description);
  };

  underADialog(false);
  const QString withNews = QStringLiteral("選んで下さい。使えなくなりました：枠。状態。");
  ASSERT_EQ(description(), withNews);
  ASSERT_EQ(focus(), &form);

  QTest::keyClick(&form, Qt::Key_Tab);
  QCoreApplication::processEvents();
  ASSERT_NE(focus(), &form);
  EXPECT_EQ(description(), withNews);

  // Back on the window by the Tab cycle: said already, the news goes.
  QTest::keyClick(focus(), Qt::Key_Tab, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(focus(), &form);
  EXPECT_EQ(description(), QStringLiteral("選んで下さい。状態。"));

  // And when the window is left for a dialog.
  underADialog(true);
  EXPECT_EQ(description(), QStringLiteral("選んで下さい。使えるようになりました：枠。状態。"));
  underADialog(true);
  EXPECT_EQ(description(), QStringLiteral("選んで下さい。状態。"));
}

}  // namespace
