// SPDX-License-Identifier: MIT
// The toolkit's contract (toolkit/toolkit_contract.h) on the scripted toolkit.
#include "support/scripted_toolkit.h"
#include "toolkit/toolkit_contract.h"

namespace {

// Adapts the scripted toolkit to the driver interface on which the typed contract suite is
// instantiated. Controls arrive as indexes into testform::kControls and become names before they
// reach ui_. The end of the program surfaces as a thrown contract::Ended that carries the exit
// status.
class ScriptedDriver {
 public:
  explicit ScriptedDriver(forms::ProcedureTable procedures)
      : ui_(testform::kForm, std::move(procedures)) {
    // Throwing unwinds out of the toolkit call that ended the program, so a test can catch the
    // exit and go on.
    ui_.setProcessExit([](int status) { throw contract::Ended{status}; });
  }
  forms::FormRuntime& toolkit() { return ui_; }
  void click(std::size_t control) { ui_.click(nameOf(control)); }
  void closeWhileWaiting() {
    ui_.whenWaiting([this] { ui_.closeWindow(); });
  }
  void answerPrompt(std::optional<std::string> utf8) {
    if (utf8) {
      ui_.queueInput(std::string_view(*utf8));
    } else {
      ui_.queueInputCancel();
    }
  }
  std::string promptHint() const { return ui_.lastOpeningHint(); }
  void closeNextBox() {}
  std::string boxText() const {
    if (ui_.ownBoxes().empty()) return {};
    const std::string& box = ui_.ownBoxes().back();
    // Without a '|', find gives npos, npos + 1 wraps to 0 and the whole box is returned.
    return box.substr(box.find('|') + 1);
  }
  bool enabled(std::size_t control) const { return ui_.isEnabled(nameOf(control)); }
  std::string caption(std::size_t control) const { return ui_.captionUtf8(nameOf(control)); }

 private:
  static std::string_view nameOf(std::size_t control) { return testform::kControls[control].name; }

  support::ScriptedToolkit ui_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(ScriptedToolkit, ToolkitContract, ScriptedDriver);
}  // namespace contract
