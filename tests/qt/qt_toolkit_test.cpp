// SPDX-License-Identifier: MIT
// What the Qt toolkit adds to the contract (qt_toolkit_contract_test.cpp): the
// end sequence hides the form, the texts of its own boxes, and the hint of a
// prompt asked again.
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

#include "qt/activate_window.h"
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
    qt_testing::activateNow(ui.mainForm());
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
