// SPDX-License-Identifier: MIT
// The Qt toolkit's operations on a real (offscreen) form: look-ups and their
// errors, the pending queue and delivery, and the texts of its own boxes.
#include "qt/qt_toolkit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "qt/form_window.h"
#include "qt/modal_dialog.h"
#include "text/cp932.h"
#include "toolkit/test_form.h"

namespace {

using forms::FormRef;
using forms::RuntimeError;
using text::Text;
using namespace testform;

struct Ended {
  int status;
};

class QtToolkitTest : public testing::Test {
 protected:
  QtToolkitTest() : ui("zorvane") {
    forms::ProcedureTable procedures;
    for (const char* name : {"BUTTON1_ON", "RADIO1_ON", "RADIO2_ON", "RADIO3_ON", "TEXT1_CLICK"}) {
      procedures.emplace(name, [this, name](FormRef form) {
        calls.push_back(name);
        EXPECT_EQ(form, ui.mainFormRef());
        if (onCall) onCall(name);
      });
    }
    EXPECT_TRUE(ui.openMainForm(kForm, std::move(procedures)));
    ui.setProcessExit([](int status) { throw Ended{status}; });
    ui.showMainForm();
    QApplication::setActiveWindow(ui.mainForm());
    EXPECT_TRUE(QTest::qWaitForWindowActive(ui.mainForm()));
  }
  ~QtToolkitTest() override { QApplication::processEvents(); }

  void click(std::size_t i) { QTest::mouseClick(ui.mainForm()->control(i), Qt::LeftButton); }
  static int errorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.number;
    }
    return 0;
  }

  forms::QtToolkit ui;
  std::vector<std::string> calls;
  std::function<void(const std::string&)> onCall;
};

TEST_F(QtToolkitTest, FindControlAndItsErrors) {
  const FormRef main{};
  const forms::ControlRef radio2 = ui.FindControl(main, Text("radio2"));
  EXPECT_EQ(ui.FindControl(ui.mainFormRef(), Text("RADIO2")), radio2) << "letter case ignored";
  EXPECT_EQ(errorOf([&] { ui.FindControl(main, Text("")); }), 5);
  EXPECT_EQ(errorOf([&] { ui.FindControl(main, Text("ABCDEFGHIJKLMNOPQRSTUV")); }), 5)
      << "22 characters";
  EXPECT_EQ(errorOf([&] { ui.FindControl(main, Text("ABCDEFGHIJKLMNOPQRSTU")); }), 1013)
      << "21 characters is a valid name that matches nothing";
  EXPECT_EQ(errorOf([&] { ui.FindControl(FormRef{99}, Text("RADIO2")); }), 1000);
  EXPECT_EQ(errorOf([&] { ui.FindControl(FormRef{radio2.handle}, Text("RADIO2")); }), 1002)
      << "a control is not a form";
}

TEST_F(QtToolkitTest, ControlOperations) {
  const FormRef main{};
  const forms::ControlRef button6 = ui.FindControl(main, Text("BUTTON6"));
  EXPECT_FALSE(ui.mainForm()->control(BUTTON6)->isEnabled());
  ui.SetEnabled(button6, -1);
  EXPECT_TRUE(ui.mainForm()->control(BUTTON6)->isEnabled());
  EXPECT_EQ(errorOf([&] { ui.SetEnabled(button6, 1); }), 5) << "only -1 and 0";
  EXPECT_EQ(errorOf([&] { ui.SetEnabled(forms::ControlRef{999}, 0); }), 1000);

  ui.SetText(ui.FindControl(main, Text("TEXT2")), text::cp932(u8"文書作成作業"));
  EXPECT_EQ(ui.mainForm()->caption(TEXT2).toStdString(), "文書作成作業");
  EXPECT_EQ(errorOf([&] { ui.SetText(button6, Text::fromBytes("\x93")); }), 5)
      << "half a double-byte character is no caption";

  EXPECT_EQ(ui.GetCheck(main, Text("CHECK1")), 0);
  click(CHECK1);
  EXPECT_EQ(ui.GetCheck(main, Text("check1")), 1);
}

TEST_F(QtToolkitTest, SelectedOptionNamesAsTheDescriptionSpellsThem) {
  const FormRef main{};
  EXPECT_EQ(ui.SelectedOption(main, Text("radio3")), Text("RADIO1"));
  EXPECT_EQ(ui.SelectedOption(main, Text("GROUP1")), Text("RADIO1"))
      << "a frame belongs to the run of the buttons before it";
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(main, Text("TEXT1")); }), 5);
  click(RADIO3);
  EXPECT_EQ(ui.SelectedOption(main, Text("radio1")), Text("RADIO3"));
  EXPECT_EQ(ui.SelectedOption(main, Text("RADIO5")), Text()) << "none selected";
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(main, Text("CHECK1")); }), 5)
      << "a run without option buttons";
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(main, Text("RADIO9")); }), 1013);
}

TEST_F(QtToolkitTest, DeliversOneEventPerWaitOldestFirst) {
  click(RADIO2);
  click(BUTTON1);
  click(CHECK1);  // no procedure: never queued
  QTest::mousePress(ui.mainForm()->control(TEXT1), Qt::LeftButton);
  EXPECT_EQ(ui.pendingEvents(), 3u);
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(calls, (std::vector<std::string>{"RADIO2_ON"}));
  ui.WaitEvents(FormRef{});
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(calls, (std::vector<std::string>{"RADIO2_ON", "BUTTON1_ON", "TEXT1_CLICK"}));
  EXPECT_EQ(errorOf([&] { ui.WaitEvents(FormRef{77}); }), 1000);
}

TEST_F(QtToolkitTest, SixtyFifthPendingEventIsDropped) {
  for (int i = 0; i < 70; ++i) click(i % 2 ? RADIO2 : RADIO3);
  EXPECT_EQ(ui.pendingEvents(), 64u);
  for (int i = 0; i < 64; ++i) ui.WaitEvents(FormRef{});
  ASSERT_EQ(calls.size(), 64u);
  EXPECT_EQ(calls.front(), "RADIO3_ON");
  EXPECT_EQ(calls.back(), "RADIO2_ON");
}

TEST_F(QtToolkitTest, EventsRaisedDuringAProcedureWaitForIt) {
  onCall = [this](const std::string& name) {
    if (name == "BUTTON1_ON") {
      click(RADIO2);  // raised while BUTTON1_ON runs
      EXPECT_EQ(calls, (std::vector<std::string>{"BUTTON1_ON"})) << "procedures never nest";
    }
  };
  click(BUTTON1);
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(calls, (std::vector<std::string>{"BUTTON1_ON"}));
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(calls, (std::vector<std::string>{"BUTTON1_ON", "RADIO2_ON"}));
}

TEST_F(QtToolkitTest, EndProgramRunsNothingAfterIt) {
  onCall = [this](const std::string&) {
    ui.EndProgram(0x10005);
    ADD_FAILURE() << "EndProgram returned";
  };
  click(BUTTON1);
  try {
    ui.WaitEvents(FormRef{});
    ADD_FAILURE() << "the run did not end";
  } catch (const Ended& e) {
    EXPECT_EQ(e.status, 5) << "the low 16 bits";
  }
  EXPECT_FALSE(ui.mainForm()->isVisible()) << "the end sequence closes the form";
}

TEST_F(QtToolkitTest, ClosingTheWindowEndsTheRunWithZero) {
  // The user closes the window while the program waits for events.
  QTimer::singleShot(0, ui.mainForm(), [this] { ui.mainForm()->close(); });
  try {
    ui.WaitEvents(FormRef{});
    ADD_FAILURE() << "the run did not end";
  } catch (const Ended& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_TRUE(calls.empty());
}

TEST(ToolkitTexts, BoxesNameTheSourceUnitAndLine) {
  const forms::Where here = forms::Where::current();
  const std::string line = std::to_string(here.line());
  EXPECT_EQ(forms::runtimeErrorMessage(RuntimeError{1013, here}).toStdString(),
            "\nqt_toolkit_test.cpp [" + line + "行]:エラー[1013]");
  EXPECT_EQ(forms::breakMessage(here).toStdString(),
            "\n中断しました qt_toolkit_test.cpp[" + line + "行] \n任意のキーを押してください");
}

// Typing on at once keeps the reason the prompt came back in view, as it
// does a refusal of the field.
TEST_F(QtToolkitTest, TheAskedAgainHintStaysWhileTypingOn) {
  const Text title = text::cp932(u8"表示する画像のＵＲＬ入力");
  const Text prompt = text::cp932(u8"ＵＲＬを http:// から入力して下さい");
  dialogs_testing::whenModal([](QWidget* dialog) {
    dialogs_testing::child<QLineEdit>(dialog, "promptField")->setText("www.example.com/a.png");
    dialogs_testing::child<QPushButton>(dialog, "okButton")->click();
  });
  ui.InputText(FormRef{}, title, prompt, Text("http://"));
  QString hint;
  dialogs_testing::whenModal([&](QWidget* dialog) {
    auto* field = dialogs_testing::child<QLineEdit>(dialog, "promptField");
    QTest::keyClicks(field, QStringLiteral("h"));
    hint = dialogs_testing::child<QLabel>(dialog, "hintLabel")->text();
    dialogs_testing::child<QPushButton>(dialog, "okButton")->click();
  });
  ui.InputText(FormRef{}, title, prompt, Text("http://"));
  EXPECT_EQ(hint, QString::fromUtf8(u8"「www.example.com/a.png」は受け付けられませんでした"));
}

// A prompt asked again at once, with the same texts, is an answer refused:
// its hint line says what the prompt had been given. Another prompt, another
// dialog between or the next procedure make it a prompt of its own.
TEST_F(QtToolkitTest, APromptAskedAgainSaysWhatItHadBeenGiven) {
  const Text title = text::cp932(u8"表示する画像のＵＲＬ入力");
  const Text prompt = text::cp932(u8"ＵＲＬを http:// から入力して下さい");
  const Text http("http://"), other("other");
  // Opens the prompt, notes its hint line and answers it (nullptr: cancels).
  const auto ask = [&](const Text& t, const char* answer) {
    QString hint;
    dialogs_testing::whenModal([&](QWidget* dialog) {
      hint = dialogs_testing::child<QLabel>(dialog, "hintLabel")->text();
      auto* field = dialogs_testing::child<QLineEdit>(dialog, "promptField");
      EXPECT_EQ(field->accessibleDescription(), hint) << "for a screen reader too";
      if (!answer) {
        dialogs_testing::child<QPushButton>(dialog, "cancelButton")->click();
        return;
      }
      field->setText(QString::fromUtf8(answer));
      dialogs_testing::child<QPushButton>(dialog, "okButton")->click();
    });
    ui.InputText(FormRef{}, t, prompt, http);
    return hint;
  };
  EXPECT_EQ(ask(title, "www.example.com/a.png"), "");
  EXPECT_EQ(ask(title, nullptr),
            QString::fromUtf8(u8"「www.example.com/a.png」は受け付けられませんでした"));
  EXPECT_EQ(ask(title, ""), QString::fromUtf8(u8"この入力は省略できません"));
  EXPECT_EQ(ask(title, "x"), QString::fromUtf8(u8"何も入力されていません"));
  EXPECT_EQ(ask(other, "y"), "") << "another prompt";
  EXPECT_EQ(ask(title, "z"), "") << "not asked again at once";
  dialogs_testing::whenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
  ui.ShowMessage(FormRef{}, Text("a"), Text("b"), 0, 4);
  EXPECT_EQ(ask(title, "z"), "") << "a message box came between";
  click(BUTTON1);
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(ask(title, "z"), "") << "the next procedure asks for itself";
}

}  // namespace
