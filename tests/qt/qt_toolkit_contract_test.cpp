// SPDX-License-Identifier: MIT
// The toolkit's contract (toolkit/toolkit_contract.h) on the Qt toolkit, with
// a real form on the offscreen platform.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt/activate_window.h"
#include "qt/form_window.h"
#include "qt/modal_dialog.h"
#include "qt/qt_toolkit.h"
#include "toolkit/toolkit_contract.h"

namespace {

// Adapts the Qt toolkit to the driver interface that the typed contract tests use, with a real
// form shown and active. Clicks act at once, while closeWhileWaiting, answerPrompt and
// closeNextBox only queue work, so they must be called before the toolkit call that waits. What a
// dialog showed is kept in members to be read afterwards.
class QtDriver {
 public:
  explicit QtDriver(forms::ProcedureTable procedures) : ui_("zorvane") {
    EXPECT_TRUE(ui_.openMainForm(testform::kForm, std::move(procedures)));
    // Throwing in place of exiting keeps the test process alive and hands the status to the test.
    ui_.setProcessExit([](int status) { throw contract::Ended{status}; });
    ui_.showMainForm();
    qt_testing::activateNow(ui_.mainForm());
    EXPECT_TRUE(QTest::qWaitForWindowActive(ui_.mainForm()));
  }
  // The destructor body runs before the members go, so pending events are delivered while ui_
  // still exists.
  ~QtDriver() { QApplication::processEvents(); }

  forms::FormRuntime& toolkit() { return ui_; }
  void click(std::size_t control) {
    QTest::mouseClick(ui_.mainForm()->control(control), Qt::LeftButton);
  }
  void closeWhileWaiting() {
    QTimer::singleShot(0, ui_.mainForm(), [this] { ui_.mainForm()->close(); });
  }
  void answerPrompt(std::optional<std::string> utf8) {
    // The answer is captured by value because this method returns before the steps run.
    dialogs_testing::whenModal([this, utf8](QWidget* dialog) {
      promptHint_ = dialogs_testing::child<QLabel>(dialog, "hintLabel")->text().toStdString();
      // No value cancels the prompt; an empty string is still entered and confirmed with OK.
      if (!utf8) {
        dialogs_testing::child<QPushButton>(dialog, "cancelButton")->click();
        return;
      }
      dialogs_testing::child<QLineEdit>(dialog, "promptField")
          ->setText(QString::fromStdString(*utf8));
      dialogs_testing::child<QPushButton>(dialog, "okButton")->click();
    });
  }
  void closeNextBox() {
    dialogs_testing::whenModal([this](QWidget* box) {
      if (auto* b = qobject_cast<QMessageBox*>(box)) boxText_ = b->text().toStdString();
      QTest::keyClick(box, Qt::Key_Return);
    });
  }
  std::string promptHint() const { return promptHint_; }
  std::string boxText() const { return boxText_; }
  bool enabled(std::size_t control) const { return ui_.mainForm()->control(control)->isEnabled(); }
  std::string caption(std::size_t control) const {
    return ui_.mainForm()->caption(control).toStdString();
  }

 private:
  forms::QtToolkit ui_;
  std::string boxText_, promptHint_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(QtToolkit, ToolkitContract, QtDriver);
}  // namespace contract
