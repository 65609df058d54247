// SPDX-License-Identifier: MIT
// The form's descriptions on a real form under Wine: set only once an
// accessibility client asks, by a question to the window or to any control,
// and right before that question is answered.
#include <gtest/gtest.h>
#include <windows.h>

#include "toolkit/test_form.h"
#include "win32/form_window.h"
#include "win32/win32_toolkit.h"

namespace {

using forms::win32::FormWindow;

class FormDescriptions : public ::testing::Test {
 protected:
  FormDescriptions() : ui_("zorvane") {
    EXPECT_TRUE(ui_.openMainForm(testform::kForm, forms::ProcedureTable{}));
    ui_.showMainForm(SW_SHOWNORMAL);
  }
  FormWindow& form() { return *ui_.mainForm(); }
  std::wstring toldOf(HWND w) { return form().descriptions().toldOf(w); }
  HWND control(std::size_t i) { return form().control(i); }
  static void ask(HWND w) { SendMessageW(w, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)); }

  forms::win32::Win32Toolkit ui_;
};

TEST_F(FormDescriptions, AQuestionToAControlFirstFindsEveryDescriptionInPlace) {
  form().setEnabled(testform::GROUP1, false);  // before anyone asked
  EXPECT_FALSE(form().descriptions().wereAsked());
  EXPECT_EQ(toldOf(form().handle()), L"");

  ask(control(testform::GROUP1));
  EXPECT_TRUE(form().descriptions().wereAsked());
  EXPECT_EQ(toldOf(control(testform::GROUP1)), L"今は使えません");
  EXPECT_NE(toldOf(form().handle()).find(L"選んで下さい"), std::wstring::npos);
  EXPECT_EQ(toldOf(control(testform::RADIO1)), L"");

  // From then on each change is told as it happens.
  form().setEnabled(testform::GROUP1, true);
  EXPECT_EQ(toldOf(control(testform::GROUP1)), L"");
}

TEST_F(FormDescriptions, AQuestionToTheWindowDoesTooAndTheControlsKeepWorking) {
  ask(form().handle());
  EXPECT_NE(toldOf(form().handle()).find(L"選んで下さい"), std::wstring::npos);
  // The controls' own procedures still answer: a click still checks.
  SendMessageW(control(testform::CHECK1), BM_CLICK, 0, 0);
  EXPECT_EQ(form().checkState(testform::CHECK1), 1);
  wchar_t name[16] = {};
  GetClassNameW(control(testform::CHECK1), name, 16);
  EXPECT_STREQ(name, L"Button");
}

}  // namespace
