// SPDX-License-Identifier: MIT
#include "support/scripted_toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tagbuilder/procedure_form.h"
#include "text/cp932.h"

namespace {

using forms::ControlRef;
using forms::FormRef;
using support::ScriptedToolkit;
using text::Text;

constexpr FormRef kForm = ScriptedToolkit::kMainForm;

// Gives the number of the run-time error, or 0 when the call returns. Other exception types are
// not caught here, so a script mistake cannot pass for a toolkit error.
int errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const forms::RuntimeError& e) {
    return e.number;
  }
  return 0;
}

TEST(ScriptedToolkit, ControlNamesAreCheckedLikeTheRealToolkit) {
  ScriptedToolkit ui{procedure_form::kForm};
  struct Case {
    std::string name;
    int error;
  };
  // The two long names bracket the length limit: 22 characters are refused as an argument, while
  // 21 get as far as the lookup and are merely unknown. Case does not matter in the lookup, so
  // button1 finds BUTTON1.
  for (const Case& c : {Case{"BUTTON1", 0}, Case{"button1", 0}, Case{"Text4", 0},
                        Case{"", forms::error::kInvalidArgument},
                        Case{std::string(22, 'A'), forms::error::kInvalidArgument},
                        Case{std::string(21, 'A'), forms::error::kNoSuchControl},
                        Case{"BUTTON2", forms::error::kNoSuchControl},
                        Case{"RADIO26", forms::error::kNoSuchControl}}) {
    SCOPED_TRACE(c.name);
    // Both calls must agree on every name, since a by-name getter has to check it just as
    // FindControl does.
    EXPECT_EQ(errorOf([&] { ui.FindControl(kForm, Text::fromBytes(c.name)); }), c.error);
    EXPECT_EQ(errorOf([&] { ui.GetCheck(kForm, Text::fromBytes(c.name)); }), c.error);
  }
  EXPECT_EQ(ui.calls().front(), "FindControl BUTTON1");  // recorded, failing or not
  EXPECT_EQ(ui.calls().back(), "GetCheck RADIO26");
  EXPECT_EQ(errorOf([&] { ui.FindControl(FormRef{99}, Text("BUTTON1")); }),
            forms::error::kNoSuchForm);
  EXPECT_EQ(errorOf([&] { ui.FindControl(FormRef{7}, Text("BUTTON1")); }), forms::error::kNotAForm)
      << "a control is not a form";
  // A default-constructed form reference is accepted and still reaches the form's controls, unlike
  // the unknown number 99 above.
  EXPECT_EQ(errorOf([&] { ui.FindControl(FormRef{}, Text("BUTTON1")); }), 0);
}

TEST(ScriptedToolkit, NameListCanBeReplaced) {
  ScriptedToolkit ui{procedure_form::kForm};
  ui.setControlNames({"OK", "CANCEL"});
  // The replaced list keeps the lookup indifferent to case, and names of the original form are no
  // longer found.
  EXPECT_EQ(errorOf([&] { ui.FindControl(kForm, Text("cancel")); }), 0);
  EXPECT_EQ(errorOf([&] { ui.FindControl(kForm, Text("BUTTON1")); }), forms::error::kNoSuchControl);
  EXPECT_EQ(ui.controls().size(), 2u);
}

TEST(ScriptedToolkit, EnabledStateIsTrackedAndChecked) {
  ScriptedToolkit ui{procedure_form::kForm};
  EXPECT_TRUE(ui.isEnabled("BUTTON1"));
  EXPECT_FALSE(ui.isEnabled("BUTTON6"));
  const ControlRef ok = ui.FindControl(kForm, Text("button6"));
  // The flag is -1 for enabled, and 1 is refused below as an invalid argument rather than taken as
  // true.
  ui.SetEnabled(ok, -1);
  EXPECT_TRUE(ui.isEnabled("BUTTON6"));
  EXPECT_EQ(errorOf([&] { ui.SetEnabled(ok, 1); }), forms::error::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { ui.SetEnabled(ControlRef{}, 0); }), forms::error::kNoSuchForm)
      << "a reference the toolkit did not give";
  // Neither refused call may have changed the state set by the -1 above.
  EXPECT_TRUE(ui.isEnabled("BUTTON6"));
  // Refused calls are recorded too. The line shows the control's own spelling, BUTTON6, once it is
  // resolved, and #0 for a reference that names no control.
  EXPECT_EQ(ui.calls(), (std::vector<std::string>{"FindControl button6", "SetEnabled BUTTON6 -1",
                                                  "SetEnabled BUTTON6 1", "SetEnabled #0 0"}));
  // Asking the script's own accessor for an unknown name is a mistake in the test, so it throws a
  // standard exception and not a numbered run-time error.
  EXPECT_THROW(ui.isEnabled("NOSUCH"), std::out_of_range);
}

TEST(ScriptedToolkit, InputTextAnswersFromItsQueueAndChecksLengths) {
  ScriptedToolkit ui{procedure_form::kForm};
  // Answers are handed out in the order they were queued, cancels included: first the text, then
  // the cancel marker, then the half-width kana.
  ui.queueInput(u8"日本語");
  ui.queueInputCancel();
  ui.queueInput(text::cp932(u8"ｶﾅ"));
  const Text title = text::cp932(u8"題");
  EXPECT_EQ(ScriptedToolkit::visible(ui.InputText(kForm, title, Text("p"), Text("d"))), "日本語");
  EXPECT_EQ(ui.InputText(kForm, title, Text(), Text()), forms::cancelMarker());
  EXPECT_EQ(ScriptedToolkit::visible(ui.InputText(kForm, title, Text(), Text())), "ｶﾅ");
  // The three queued answers are used up, so a further prompt throws instead of inventing an
  // answer.
  EXPECT_THROW(ui.InputText(kForm, title, Text(), Text()), support::ScriptExhausted);
  EXPECT_EQ(ui.calls().front(), "InputText 題|p|d");

  ui.queueInput(std::string_view("x"));
  // Title, prompt and default text each take at most 64 bytes. The 65-byte text is tried in each
  // position in turn, and the 64-byte one in all three together.
  const Text longest = Text::fromBytes(std::string(64, 'a'));
  const Text tooLong = Text::fromBytes(std::string(65, 'a'));
  EXPECT_EQ(errorOf([&] { ui.InputText(kForm, tooLong, Text(), Text()); }),
            forms::error::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { ui.InputText(kForm, Text(), tooLong, Text()); }),
            forms::error::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { ui.InputText(kForm, Text(), Text(), tooLong); }),
            forms::error::kInvalidArgument);
  // The three refused calls took nothing from the queue, so "x" is still there to answer the valid
  // call that follows.
  EXPECT_EQ(ui.remainingInputs(), 1u);
  EXPECT_EQ(errorOf([&] { ui.InputText(kForm, longest, longest, longest); }), 0);

  // Answers the field could not hold, or the code page could not.
  EXPECT_THROW(ui.queueInput(tooLong), std::invalid_argument);
  // The limit counts CP932 bytes, not characters: 33 letters and 16 two-byte kana make 33 + 32 =
  // 65 bytes, one too many, although they are only 49 characters.
  EXPECT_THROW(ui.queueInput(std::string(33, 'a') + "あいうえおかきくけこさしすせそた"),
               std::invalid_argument);
  // The look-alike of the wave dash that the platform's code page lacks.
#ifdef _WIN32
  EXPECT_THROW(ui.queueInput(u8"〜"), std::invalid_argument);
#else
  EXPECT_THROW(ui.queueInput(u8"～"), std::invalid_argument);
#endif
}

TEST(ScriptedToolkit, AnAddressFieldTakesOnlyWhatItsFieldLetsIn) {
  ScriptedToolkit ui{procedure_form::kForm};
  ui.queueInput(std::string_view("http://a.jp/?q=1&r=2"));
  // The blank makes this answer unfit for an address field. Queueing it succeeds, because the kind
  // of field is known only when InputText is called.
  ui.queueInput(std::string_view("http://a.jp/a b"));
  ui.queueInputCancel();
  EXPECT_EQ(ScriptedToolkit::visible(ui.InputText(kForm, Text("t"), Text("p"), Text("http://"),
                                                  forms::FieldKind::Address)),
            "http://a.jp/?q=1&r=2");
  EXPECT_EQ(ui.calls().back(), "InputText t|p|http:// (address)");
  EXPECT_THROW(
      ui.InputText(kForm, Text("t"), Text("p"), Text("http://"), forms::FieldKind::Address),
      std::invalid_argument);
  // The refused answer has left the queue, so this call gets the cancel that was queued behind it.
  EXPECT_EQ(ui.InputText(kForm, Text("t"), Text("p"), Text("http://"), forms::FieldKind::Address),
            forms::cancelMarker());
}

TEST(ScriptedToolkit, ColourAnswersAcceptOrCancel) {
  ScriptedToolkit ui{procedure_form::kForm};
  ui.queueColour(0x0080FF);
  ui.queueColourCancel();
  std::uint32_t colour = 0;
  // Accepting returns -1 and writes the colour through the reference. Cancelling returns 0 and
  // leaves the variable alone, which the preset 7 below makes visible.
  EXPECT_EQ(ui.PickColor(kForm, colour), -1);
  EXPECT_EQ(colour, 0x0080FFu);
  colour = 7;
  EXPECT_EQ(ui.PickColor(kForm, colour), 0);
  EXPECT_EQ(colour, 7u);
  EXPECT_THROW(ui.PickColor(kForm, colour), support::ScriptExhausted);
}

TEST(ScriptedToolkit, SelectedOptionWalksTheGroupOfTheNamedControl) {
  ScriptedToolkit ui{procedure_form::kForm};
  // Any member of a group may be named, and the answer is the selected button of that group in its
  // spelling on the form. RADIO5 is selected from the start, so radio1 and RADIO9 both give it.
  EXPECT_EQ(ui.SelectedOption(kForm, Text("radio1")).bytes(), "RADIO5");
  EXPECT_EQ(ui.SelectedOption(kForm, Text("RADIO9")).bytes(), "RADIO5");
  EXPECT_EQ(ui.SelectedOption(kForm, Text("GROUP2")).bytes(), "RADIO5");  // the frame follows
  EXPECT_EQ(ui.SelectedOption(kForm, Text("radio10")).bytes(), "RADIO10");
  EXPECT_EQ(ui.SelectedOption(kForm, Text("radio24")).bytes(), "RADIO25");
  // Selecting one button replaces the selection of its group, so asking through radio10 or RADIO16
  // now gives RADIO12.
  ui.select("radio12");
  EXPECT_EQ(ui.SelectedOption(kForm, Text("radio10")).bytes(), "RADIO12");
  EXPECT_EQ(ui.selected("RADIO16"), "RADIO12");
  ui.clearSelection("RADIO17");
  // A group with nothing selected gives an empty text, not an error.
  EXPECT_TRUE(ui.SelectedOption(kForm, Text("radio17")).empty());
  EXPECT_EQ(ui.SelectedOption(kForm, Text("radio20")).bytes(), "RADIO20");  // other groups kept

  // Groups without option buttons.
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(kForm, Text("CHECK1")); }),
            forms::error::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(kForm, Text("BUTTON6")); }),
            forms::error::kInvalidArgument);
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(kForm, Text("TEXT1")); }),
            forms::error::kInvalidArgument);
  // A name that is not on the form is reported as a missing control, which keeps it apart from the
  // existing controls above whose group has no option buttons.
  EXPECT_EQ(errorOf([&] { ui.SelectedOption(kForm, Text("RADIO0")); }),
            forms::error::kNoSuchControl);
  // The script's own select refuses a control that is no option button with a standard exception,
  // as this is an error in the test.
  EXPECT_THROW(ui.select("CHECK1"), std::invalid_argument);
}

TEST(ScriptedToolkit, CheckStatesAndCaptions) {
  ScriptedToolkit ui{procedure_form::kForm};
  ui.setCheck("CHECK2", 1);
  // State 2 must come back unchanged and not be folded into 1, because callers may treat the two
  // differently.
  ui.setCheck("CHECK3", 2);
  EXPECT_EQ(ui.GetCheck(kForm, Text("CHECK1")), 0);
  EXPECT_EQ(ui.GetCheck(kForm, Text("check2")), 1);
  EXPECT_EQ(ui.GetCheck(kForm, Text("CHECK3")), 2);
  const ControlRef status = ui.FindControl(FormRef{}, Text("TEXT2"));
  ui.SetText(status, text::cp932(u8"文書作成作業"));
  EXPECT_EQ(ui.captionUtf8("TEXT2"), "文書作成作業");
  // The recorded line names the control and shows the text as UTF-8, although SetText was given a
  // reference and CP932 bytes.
  EXPECT_EQ(ui.calls().back(), "SetText TEXT2 文書作成作業");
}

TEST(ScriptedToolkit, LinesShowControlBytesAndBadBytesVisibly) {
  EXPECT_EQ(ScriptedToolkit::visible(forms::cancelMarker()), "\\x1B");
  EXPECT_EQ(ScriptedToolkit::visible(text::cp932(u8"タブ\t改行\n")), "タブ\\x09改行\\x0A");
  // 0x82 is a lead byte in CP932, but 0x82 0x7A is unassigned. The bad byte is therefore escaped
  // alone and the z stays readable.
  EXPECT_EQ(ScriptedToolkit::visible(Text::fromBytes("a\x82z")), "a\\x82z");  // not CP932
}

TEST(ScriptedToolkit, OpenDocumentShowsTheFileUpToItsFirstNul) {
  ScriptedToolkit ui{procedure_form::kForm};
  std::string field = "http://a.example/";
  // The address has 17 characters, so padding to 32 adds 15 NULs, which is the number shown in the
  // recorded line.
  field.resize(32, '\0');
  ui.OpenDocument(Text::fromBytes(field), Text(), 8, 0, Text(), Text(), 0);
  ui.OpenDocument(Text("http://b.example/help.htm"), Text("p"), 1, 1, Text("open"), Text("/tmp"),
                  3);
  EXPECT_EQ(ui.calls(), (std::vector<std::string>{
                            "OpenDocument http://a.example/[NUL +15 bytes]||8|0|||0",
                            "OpenDocument http://b.example/help.htm|p|1|1|open|/tmp|3",
                        }));
  ASSERT_EQ(ui.documents().size(), 2u);
  // The line is shortened for reading, but the stored document keeps all 32 bytes, padding
  // included.
  EXPECT_EQ(ui.documents()[0].file.bytes(), field);
  EXPECT_EQ(ui.documents()[0].show, 8);
}

TEST(ScriptedToolkit, ClipboardMessagesAndTheEnd) {
  ScriptedToolkit ui{procedure_form::kForm};
  ui.ClipboardSetText(Text("old"));
  ui.ClipboardClear();
  EXPECT_TRUE(ui.clipboard().empty());
  ui.ClipboardSetText(text::cp932(u8"<B>太字</B>"));
  EXPECT_EQ(ScriptedToolkit::visible(ui.clipboard()), "<B>太字</B>");
  // A queued result answers one message. The next ShowMessage finds none queued and answers kOk,
  // unlike InputText, which throws when its queue is empty.
  ui.queueMessageResult(forms::results::kYes);
  EXPECT_EQ(ui.ShowMessage(kForm, Text("c"), Text("m"), 4, 1), forms::results::kYes);
  EXPECT_EQ(ui.ShowMessage(kForm, Text("c"), Text("m"), 0, 3), forms::results::kOk);
  try {
    ui.EndProgram(0);
  } catch (const support::ProgramEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  // The transcript joins the recorded lines with newlines and has none at the end. EndProgram is
  // in it although the call throws.
  EXPECT_EQ(ui.transcript(),
            "ClipboardSetText old\nClipboardClear\nClipboardSetText <B>太字</B>\n"
            "ShowMessage c|m|4|1\nShowMessage c|m|0|3\nEndProgram 0");
}

TEST(ScriptedToolkit, ImeModeIsTrackedAndChecked) {
  ScriptedToolkit ui{procedure_form::kForm};
  EXPECT_EQ(ui.imeMode(), 0);
  ui.SetImeMode(kForm, forms::ime::kOpen);
  EXPECT_EQ(ui.imeMode(), forms::ime::kOpen);
  EXPECT_EQ(errorOf([&] { ui.SetImeMode(kForm, 3); }), forms::error::kInvalidArgument);
  // The refused mode 3 leaves the earlier mode in place.
  EXPECT_EQ(ui.imeMode(), forms::ime::kOpen);
}

TEST(ScriptedToolkit, FailNextFailsOnceAfterRecording) {
  ScriptedToolkit ui{procedure_form::kForm};
  // The failure is armed by method name and used up by the first matching call. Both calls are
  // recorded, so a failed call still shows in the order of calls.
  ui.failNext("SetImeMode", forms::error::kAccessDenied);
  EXPECT_EQ(errorOf([&] { ui.SetImeMode(kForm, 1); }), forms::error::kAccessDenied);
  EXPECT_EQ(errorOf([&] { ui.SetImeMode(kForm, 1); }), 0);
  EXPECT_EQ(ui.calls(), (std::vector<std::string>{"SetImeMode 1", "SetImeMode 1"}));
}

TEST(ScriptedToolkit, WaitEventsDeliversTheClicksOfTheUserInOrder) {
  std::vector<std::string> delivered;
  forms::ProcedureTable procedures;
  for (const char* name : {"BUTTON1_ON", "RADIO2_ON"}) {
    // The name is captured by copy because the loop variable is gone when the procedure runs,
    // whereas delivered outlives the toolkit and can be captured by reference.
    procedures.emplace(name, [&, name](FormRef form) {
      EXPECT_EQ(form, kForm);
      delivered.emplace_back(name);
    });
  }
  ScriptedToolkit ui{procedure_form::kForm, procedures};
  ui.click("RADIO2");
  ui.click("CHECK1");   // no procedure: nothing queued
  ui.click("BUTTON6");  // greyed out: no click at all
  // This click happens from inside a wait, as a user's would while the program is idle. After two
  // waits both procedures have run, in the order of the clicks.
  ui.whenWaiting([&] { ui.click("BUTTON1"); });
  ui.WaitEvents(FormRef{});
  // A click changes the control as well as queueing its procedure: RADIO2 is now selected, and
  // CHECK1 is ticked even though it has no procedure.
  EXPECT_EQ(ui.selected("RADIO5"), "RADIO2");
  EXPECT_EQ(ui.GetCheck(kForm, Text("CHECK1")), 1);
  ui.WaitEvents(FormRef{});
  EXPECT_EQ(delivered, (std::vector<std::string>{"RADIO2_ON", "BUTTON1_ON"}));
  // With no click left and the waiting callback used up, a wait throws instead of blocking the
  // test for ever.
  EXPECT_THROW(ui.WaitEvents(FormRef{}), support::ScriptExhausted);
  ui.whenWaiting([&] { ui.closeWindow(); });
  EXPECT_THROW(ui.WaitEvents(FormRef{}), support::ProgramEnded) << "the window is gone";
}

}  // namespace
