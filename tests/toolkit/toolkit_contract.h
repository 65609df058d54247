// SPDX-License-Identifier: MIT
// The contract of the forms toolkit, one typed suite run against every
// toolkit: the scripted one (tests/support), Qt's (offscreen) and Win32's
// (under Wine). Each toolkit's test program instantiates it with a driver:
//
//   struct Driver {
//     explicit Driver(forms::ProcedureTable procedures);
//         // testform::kForm built with the procedures, shown and active; the
//         // end of the run throws contract::Ended instead of ending the process
//     forms::FormRuntime& toolkit();
//     void click(std::size_t control);       // the user's click on a control
//     void closeWhileWaiting();              // the user closes the window during the next wait
//     void answerPrompt(std::optional<std::string> utf8);
//         // the next prompt: the field given this text and OK, or cancelled
//     std::string promptHint() const;        // its hint line as it opened (UTF-8)
//     void closeNextBox();                   // the next box of the toolkit's own is read and
//     closed std::string boxText() const;           // UTF-8 text of the box last closed bool
//     enabled(std::size_t control) const; std::string caption(std::size_t control) const;  // UTF-8
//   };
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(QtToolkit, ToolkitContract, QtDriver);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/cp932.h"
#include "toolkit/form_runtime.h"
#include "toolkit/prompt_history.h"
#include "toolkit/test_form.h"

namespace contract {

using forms::ControlRef;
using forms::FormRef;
using text::Text;
using namespace testform;

// What the end of a run throws in these tests.
struct Ended {
  // The exit status the run would have ended with; statusAtTheEnd hands it to the test.
  int status;
};

// Gives the number of the RuntimeError that f throws, or 0 if f returns normally. Any other
// exception, Ended included, passes through to the caller.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const forms::RuntimeError& e) {
    return e.number;
  }
  return 0;
}

template <class Driver>
class ToolkitContract : public testing::Test {
 protected:
  // procedures() runs here before the driver exists. That works because it only stores lambdas
  // holding this; they touch the driver, calls and onCall later, when an event is delivered.
  ToolkitContract() : driver(procedures()) {}

  forms::ProcedureTable procedures() {
    forms::ProcedureTable table;
    // Only these five events have a procedure. A click on CHECK1 is therefore never queued, which
    // the test of event order relies on.
    for (const char* name : {"BUTTON1_ON", "RADIO1_ON", "RADIO2_ON", "RADIO3_ON", "TEXT1_CLICK"}) {
      // name points to a string literal, so the copied pointer stays valid as long as the table
      // does.
      table.emplace(name, [this, name](FormRef form) {
        // Recorded before onCall runs, so a hook already finds its own procedure at the end of
        // calls.
        calls.push_back(name);
        EXPECT_EQ(form, ui().mainFormRef());
        if (onCall) onCall(name);
      });
    }
    return table;
  }
  forms::FormRuntime& ui() { return driver.toolkit(); }
  // Waits for events until the run ends; its exit status.
  int statusAtTheEnd() {
    try {
      // The limit keeps a toolkit that never ends its run from looping here for good; each wait
      // delivers at most one event.
      for (int i = 0; i < 100; ++i) ui().WaitEvents(FormRef{});
      ADD_FAILURE() << "the run did not end";
    } catch (const Ended& e) {
      return e.status;
    }
    // Differs from the statuses the tests expect, 0 and 5, so the comparison fails as well.
    return -1;
  }

  std::vector<std::string> calls;
  // Optional hook, empty unless a test sets it, and run inside each procedure; set it before the
  // wait that delivers the event.
  std::function<void(const std::string&)> onCall;
  // Declared last so that calls and onCall, which the procedures use, are built before the driver
  // and destroyed after it.
  Driver driver;
};

TYPED_TEST_SUITE_P(ToolkitContract);

TYPED_TEST_P(ToolkitContract, ReferencesAndNames) {
  forms::FormRuntime& ui = this->ui();
  // An empty FormRef stands for the main form; looking up a name through it or through
  // mainFormRef() gives the same reference.
  const FormRef main{};
  const ControlRef radio2 = ui.FindControl(main, Text("radio2"));
  EXPECT_EQ(ui.FindControl(ui.mainFormRef(), Text("RADIO2")), radio2) << "letter case ignored";
  // The length is judged before the search: 0 or 22 characters give 5, while 1 to 21 are valid and
  // give 1013 when no control has the name.
  EXPECT_EQ(errorOf([&] { ui.FindControl(main, Text("")); }), 5);
  EXPECT_EQ(errorOf([&] { ui.FindControl(main, Text("ABCDEFGHIJKLMNOPQRSTUV")); }), 5)
      << "22 characters";
  EXPECT_EQ(errorOf([&] { ui.FindControl(main, Text("ABCDEFGHIJKLMNOPQRSTU")); }), 1013)
      << "21 characters is a valid name that matches nothing";
  // 1000 means that the handle belongs to nothing, 1002 that it belongs to something other than a
  // form.
  EXPECT_EQ(errorOf([&] { ui.FindControl(FormRef{99}, Text("RADIO2")); }), 1000);
  EXPECT_EQ(errorOf([&] { ui.FindControl(FormRef{radio2.handle}, Text("RADIO2")); }), 1002)
      << "a control is not a form";
  EXPECT_EQ(errorOf([&] { ui.WaitEvents(FormRef{77}); }), 1000);
  EXPECT_EQ(errorOf([&] { ui.WaitEvents(FormRef{radio2.handle}); }), 1002);
  EXPECT_EQ(errorOf([&] { ui.GetCheck(FormRef{99}, Text("CHECK1")); }), 1000);
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(main, Text("RADIO9")); }), 1013);
  EXPECT_EQ(errorOf([&] { ui.SetEnabled(ControlRef{}, 0); }), 1000)
      << "the null reference is no control";
  EXPECT_EQ(errorOf([&] { ui.SetEnabled(ControlRef{999}, 0); }), 1000);
  // Handle 1 is the form's own. Where a control is wanted it gives 1000, unlike the opposite
  // mix-up above, which gives 1002.
  EXPECT_EQ(errorOf([&] { ui.SetText(ControlRef{1}, Text("x")); }), 1000) << "the form itself";
}

TYPED_TEST_P(ToolkitContract, ControlOperations) {
  forms::FormRuntime& ui = this->ui();
  const FormRef main{};
  const ControlRef button6 = ui.FindControl(main, Text("BUTTON6"));
  EXPECT_FALSE(this->driver.enabled(BUTTON6));
  ui.SetEnabled(button6, -1);
  EXPECT_TRUE(this->driver.enabled(BUTTON6));
  // Enabling takes -1, whereas GetCheck reports a checked box as 1, so a result of GetCheck can't
  // be passed on to SetEnabled.
  EXPECT_EQ(errorOf([&] { ui.SetEnabled(button6, 1); }), 5) << "only -1 and 0";
  ui.SetEnabled(button6, 0);
  EXPECT_FALSE(this->driver.enabled(BUTTON6));

  ui.SetText(ui.FindControl(main, Text("TEXT2")), text::cp932(u8"文書作成作業"));
  EXPECT_EQ(this->driver.caption(TEXT2), "文書作成作業");
  EXPECT_EQ(errorOf([&] { ui.SetText(button6, Text::fromBytes("\x93")); }), 5)
      << "half a double-byte character is no caption";

  EXPECT_EQ(ui.GetCheck(main, Text("CHECK1")), 0);
  this->driver.click(CHECK1);
  EXPECT_EQ(ui.GetCheck(main, Text("check1")), 1);
  this->driver.click(CHECK1);
  EXPECT_EQ(ui.GetCheck(main, Text("CHECK1")), 0);
  EXPECT_EQ(ui.GetCheck(main, Text("RADIO1")), 1) << "a selected option button";
  EXPECT_EQ(ui.GetCheck(main, Text("RADIO2")), 0);
  // A control that can't be checked reads as 0 and raises no error.
  EXPECT_EQ(ui.GetCheck(main, Text("BUTTON1")), 0) << "a push button";
}

TYPED_TEST_P(ToolkitContract, OptionRuns) {
  forms::FormRuntime& ui = this->ui();
  const FormRef main{};
  // Any member names its run, not just the selected button. This run goes from RADIO1, which
  // starts a group, up to GROUP1, as CHECK1 starts the next.
  EXPECT_EQ(ui.SelectedOption(main, Text("radio3")), Text("RADIO1"));
  EXPECT_EQ(ui.SelectedOption(main, Text("GROUP1")), Text("RADIO1"))
      << "a frame belongs to the run of the buttons before it";
  this->driver.click(RADIO3);
  EXPECT_EQ(ui.SelectedOption(main, Text("radio1")), Text("RADIO3"));
  EXPECT_EQ(ui.GetCheck(main, Text("RADIO1")), 0) << "the others of the run are cleared";
  // An empty name means that the run has option buttons but none is on; error 5 is kept for a run
  // that has none at all.
  EXPECT_EQ(ui.SelectedOption(main, Text("RADIO5")), Text()) << "none selected";
  EXPECT_EQ(ui.SelectedOption(main, Text("RADIO4")), Text());
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(main, Text("CHECK1")); }), 5)
      << "a run without option buttons";
  // TEXT1 shares its run with BUTTON1 only, since RADIO1 starts a new group.
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(main, Text("TEXT1")); }), 5);
}

TYPED_TEST_P(ToolkitContract, DeliversOneEventPerWaitOldestFirst) {
  forms::FormRuntime& ui = this->ui();
  this->driver.click(RADIO2);
  this->driver.click(BUTTON1);
  this->driver.click(CHECK1);  // no procedure: never queued
  this->driver.click(TEXT1);
  this->driver.click(GROUP1);  // a frame raises nothing
  // A click only queues its event and no procedure has run yet. Of the five clicks, those on
  // RADIO2, BUTTON1 and TEXT1 count.
  EXPECT_EQ(ui.pendingEvents(), 3u);
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(this->calls, (std::vector<std::string>{"RADIO2_ON"}));
  ui.WaitEvents(FormRef{});
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(this->calls, (std::vector<std::string>{"RADIO2_ON", "BUTTON1_ON", "TEXT1_CLICK"}));
  this->driver.click(RADIO2);  // already selected: its procedure runs again
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(this->calls.back(), "RADIO2_ON");
}

TYPED_TEST_P(ToolkitContract, TheSixtyFifthPendingEventIsDropped) {
  // Even turns click RADIO3 and odd ones RADIO2. The queue holds 64 events, so the clicks with i
  // from 0 to 63 are kept and the last six are lost without an error.
  for (int i = 0; i < 70; ++i) this->driver.click(i % 2 ? RADIO2 : RADIO3);
  EXPECT_EQ(this->ui().pendingEvents(), 64u);
  for (int i = 0; i < 64; ++i) this->ui().WaitEvents(FormRef{});
  // Has to stop the test on failure, as front() and back() below need a list that isn't empty.
  ASSERT_EQ(this->calls.size(), 64u);
  EXPECT_EQ(this->calls.front(), "RADIO3_ON");
  EXPECT_EQ(this->calls.back(), "RADIO2_ON");
}

TYPED_TEST_P(ToolkitContract, EventsRaisedDuringAProcedureWaitForIt) {
  this->onCall = [this](const std::string& name) {
    // The hook also runs for RADIO2_ON; without this check it would click again and expect the
    // wrong calls.
    if (name != "BUTTON1_ON") return;
    this->driver.click(RADIO2);  // raised while BUTTON1_ON runs
    EXPECT_EQ(this->calls, (std::vector<std::string>{"BUTTON1_ON"})) << "procedures never nest";
  };
  this->driver.click(BUTTON1);
  this->ui().WaitEvents(FormRef{});
  EXPECT_EQ(this->calls, (std::vector<std::string>{"BUTTON1_ON"}));
  this->ui().WaitEvents(FormRef{});
  EXPECT_EQ(this->calls, (std::vector<std::string>{"BUTTON1_ON", "RADIO2_ON"}));
}

TYPED_TEST_P(ToolkitContract, EndProgramEndsWithTheLowSixteenBits) {
  this->onCall = [this](const std::string&) {
    // 0x10005 is 65541, and its low sixteen bits are 5. Ended is thrown from inside the procedure
    // and travels through WaitEvents to statusAtTheEnd, so the line after this call is not
    // reached.
    this->ui().EndProgram(0x10005);
    ADD_FAILURE() << "EndProgram returned";
  };
  this->driver.click(BUTTON1);
  EXPECT_EQ(this->statusAtTheEnd(), 5);
}

TYPED_TEST_P(ToolkitContract, ARunTimeErrorIsReportedAndEndsTheRun) {
  int line = 0;
  this->onCall = [&](const std::string&) {
    // Holds the number of the next line, which the error box has to show; the failing call must
    // stay directly below this assignment.
    line = __LINE__ + 1;
    this->ui().FindControl(FormRef{}, Text("NOSUCH"));
    ADD_FAILURE() << "the procedure went on";
  };
  this->driver.click(BUTTON1);
  // Queued behind the failing procedure to show that events still pending are dropped when the run
  // ends.
  this->driver.click(RADIO2);
  // Has to come before the wait, because the box opens during it and would otherwise stay open
  // with nobody to close it.
  this->driver.closeNextBox();
  // A run ended by a run-time error still reports status 0; only the box tells of the error.
  EXPECT_EQ(this->statusAtTheEnd(), 0);
  EXPECT_EQ(this->driver.boxText(),
            "\ntoolkit_contract.h [" + std::to_string(line) + "行]:エラー[1013]");
  EXPECT_EQ(this->calls, (std::vector<std::string>{"BUTTON1_ON"})) << "no later event runs";
}

TYPED_TEST_P(ToolkitContract, ClosingTheWindowEndsTheRunWithZero) {
  this->driver.closeWhileWaiting();
  EXPECT_EQ(this->statusAtTheEnd(), 0);
  EXPECT_TRUE(this->calls.empty());
}

TYPED_TEST_P(ToolkitContract, PromptsAndTheirRefusals) {
  forms::FormRuntime& ui = this->ui();
  const FormRef main{};
  const Text title = text::cp932(u8"題名"), prompt = text::cp932(u8"入力して下さい");
  // 64 single-byte letters are the longest text accepted and 65 are refused. The limit holds for
  // the title, the prompt and the initial text alike, so the cancelled prompt below passes this
  // text in all three places.
  const Text longest = Text::fromBytes(std::string(64, 'a'));
  const Text tooLong = Text::fromBytes(std::string(65, 'a'));
  const Text halfCharacter = Text::fromBytes("\x82");
  // No answer is prepared for these calls, as the refusal has to come without a dialog.
  for (const Text* bad : {&tooLong, &halfCharacter}) {
    EXPECT_EQ(errorOf([&] { ui.InputText(main, *bad, prompt, Text()); }), 5);
    EXPECT_EQ(errorOf([&] { ui.InputText(main, title, *bad, Text()); }), 5);
    EXPECT_EQ(errorOf([&] { ui.InputText(main, title, prompt, *bad); }), 5);
  }
  EXPECT_EQ(errorOf([&] { ui.InputText(FormRef{99}, title, prompt, Text()); }), 1000);

  this->driver.answerPrompt(std::string("日本語"));
  EXPECT_EQ(ui.InputText(main, title, prompt, Text("http://")), text::cp932(u8"日本語"));
  // nullopt cancels the prompt, which returns the cancel marker; an empty string is a real answer
  // and returns an empty text, so a procedure can tell the two apart.
  this->driver.answerPrompt(std::nullopt);
  EXPECT_EQ(ui.InputText(main, longest, longest, longest), forms::cancelMarker());
  this->driver.answerPrompt(std::string());
  EXPECT_EQ(ui.InputText(main, title, prompt, Text("x")), Text()) << "an empty answer is no cancel";

  EXPECT_EQ(errorOf([&] { ui.SetImeMode(main, 3); }), 5);
  EXPECT_EQ(errorOf([&] { ui.SetImeMode(FormRef{99}, 1); }), 1000);
  EXPECT_EQ(errorOf([&] { ui.ShowMessage(main, Text("c"), Text("m"), 6, 0); }), 5);
  // 5 is refused here, while 4 is accepted in the same place by the message box in the next test.
  EXPECT_EQ(errorOf([&] { ui.ShowMessage(main, Text("c"), Text("m"), 0, 5); }), 5);
  EXPECT_EQ(errorOf([&] { ui.ShowMessage(main, Text("c"), Text("m"), -1, 0); }), 5);
  EXPECT_EQ(errorOf([&] { ui.ShowMessage(main, halfCharacter, Text("m"), 0, 0); }), 5);
  std::uint32_t colour = 0;
  EXPECT_EQ(errorOf([&] { ui.PickColor(FormRef{99}, colour); }), 1000);
}

// A prompt asked again at once, with the same texts, is an answer refused:
// its hint line says what the prompt had been given. Another prompt, another
// dialog between or the next procedure make it a prompt of its own.
TYPED_TEST_P(ToolkitContract, APromptAskedAgainSaysWhatItHadBeenGiven) {
  forms::FormRuntime& ui = this->ui();
  const Text title = text::cp932(u8"表示する画像のＵＲＬ入力"), http("http://");
  // Answers one prompt and returns the hint that was on show when it opened, so each result tells
  // of the answer before it and not of the one passed in. Prompt line and initial text stay the
  // same; only the title makes it another prompt.
  const auto ask = [&](const Text& t, std::optional<std::string> answer) {
    this->driver.answerPrompt(std::move(answer));
    ui.InputText(FormRef{}, t, Text("p"), http);
    return this->driver.promptHint();
  };
  EXPECT_EQ(ask(title, "www.example.com/a.png"), "");
  // This prompt is cancelled, but its hint still names the address given the first time; the
  // cancel shows in the next hint.
  EXPECT_EQ(ask(title, std::nullopt), forms::askedAgainHint(Text("www.example.com/a.png")));
  EXPECT_EQ(ask(title, ""), forms::askedAgainHint(std::nullopt)) << "after a cancel";
  EXPECT_EQ(ask(title, "x"), forms::askedAgainHint(Text())) << "after an empty answer";
  EXPECT_EQ(ask(Text("other"), "y"), "") << "another prompt";
  EXPECT_EQ(ask(title, "z"), "") << "not asked again at once";
  this->driver.closeNextBox();
  ui.ShowMessage(FormRef{}, Text("a"), Text("b"), 0, 4);
  EXPECT_EQ(ask(title, "z"), "") << "a message box came between";
  // BUTTON1_ON asks for nothing itself; that a procedure has run is enough to make the following
  // prompt a new one.
  this->driver.click(BUTTON1);
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(ask(title, "z"), "") << "the next procedure asks for itself";
}

// Each TYPED_TEST_P above has to be listed here; gtest rejects a list that misses one or names one
// that doesn't exist.
REGISTER_TYPED_TEST_SUITE_P(ToolkitContract, ReferencesAndNames, ControlOperations, OptionRuns,
                            DeliversOneEventPerWaitOldestFirst, TheSixtyFifthPendingEventIsDropped,
                            EventsRaisedDuringAProcedureWaitForIt,
                            EndProgramEndsWithTheLowSixteenBits,
                            ARunTimeErrorIsReportedAndEndsTheRun,
                            ClosingTheWindowEndsTheRunWithZero, PromptsAndTheirRefusals,
                            APromptAskedAgainSaysWhatItHadBeenGiven);

}  // namespace contract
