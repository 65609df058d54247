// SPDX-License-Identifier: MIT
#include "qt/input_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <string>

#include "qt/modal_dialog.h"
#include "text/cp932.h"

using dialogs_testing::child;
using dialogs_testing::whenModal;
using text::Text;

namespace {

using Steps = std::function<void(QWidget* dialog, QLineEdit* field)>;

// Opens the prompt and runs `steps` in it; what the prompt returns.
std::optional<Text> prompt(Steps steps, const Text& initial = Text(), bool japaneseInput = true) {
  // Arranged before the dialog is opened, because runInputDialog() returns only after the dialog
  // has closed. The steps therefore run while this function waits, and they must end by closing
  // the dialog with Enter, Escape, a button or close(); otherwise the call does not return. Locals
  // that the steps capture by reference stay valid meanwhile.
  whenModal([steps = std::move(steps)](QWidget* dialog) {
    auto* field = child<QLineEdit>(dialog, "promptField");
    ASSERT_NE(field, nullptr);
    steps(dialog, field);
  });
  // Neither an owner nor a field kind is given, so these prompts test the plain text field. The
  // address test calls runInputDialog() itself to ask for the other kind.
  return forms::runInputDialog(nullptr, text::cp932(u8"変換前文字列入力"),
                               text::cp932(u8"文字列を入力して下さい"), initial, japaneseInput);
}

// Takes raw code page bytes, so a test can also build text that ends in half a character.
Text bytes(const std::string& b) { return Text::fromBytes(b); }
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Keys as a keyboard layout types them, one character each.
void type(QLineEdit* field, const QString& s) {
  // A character outside the basic plane is two QChars and must go in one key event, or the field
  // would get two lone surrogates. For "a😺" the loop sends index 0 alone, then indexes 1 and 2
  // together, and stops at 3.
  for (qsizetype i = 0; i < s.size(); ++i) {
    const qsizetype width = s[i].isHighSurrogate() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, s.mid(i, width), Qt::NoModifier);
    i += width - 1;
  }
}
// The whole string arrives in one event, as when an input method finishes a composition, so the
// field has to cut or refuse within a single insertion.
void commit(QLineEdit* field, const QString& s) {
  QInputMethodEvent event;
  event.setCommitString(s);
  QCoreApplication::sendEvent(field, &event);
}
// Preedit text is shown in the field but is not yet part of its text; it stays provisional until a
// commit event follows.
void preedit(QLineEdit* field, const QString& s) {
  QInputMethodEvent event(s, {});
  QCoreApplication::sendEvent(field, &event);
}
// Goes through the real clipboard and the field's own Ctrl+V, so the field meets the text as it
// would from a user. The clipboard's former content is replaced.
void paste(QLineEdit* field, const QString& s) {
  QGuiApplication::clipboard()->setText(s);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}
// As another program offers text on the clipboard: UTF-8 bytes, which Qt
// decodes when the text is asked for.
void pasteBytes(QLineEdit* field, const QByteArray& utf8) {
  // Not deleted here: setMimeData() hands the object over to the clipboard.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
  QGuiApplication::clipboard()->setMimeData(data);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}
// Return triggers the default button, OK, which closes the dialog. Anything to be read from the
// dialog must be read before this call.
void enter(QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); }
// A missing label gives a null QString, which compares equal to the empty text of a label without
// a hint.
QString hintOf(QWidget* dialog) {
  auto* hint = child<QLabel>(dialog, "hintLabel");
  return hint ? hint->text() : QString();
}

// Shown when part of an entry was left out for lack of room. A field filled to exactly 64 bytes by
// an entry that fits shows no hint.
const QString kFull = q("これ以上入力できません（64バイトまで）");

// One row of the tables below, filled by position, so the order of the members matters. The wanted
// text is in code page bytes because the limit counts those: 32 double-byte characters already
// make 64.
struct EntryCase {
  const char* name;
  Steps input;       // ends before Enter
  std::string want;  // the field's bytes on OK
  QString hint;      // the hint line just before Enter
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EntryCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class FieldEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(FieldEntry, KeepsWhatFitsInTheCodePage) {
  const EntryCase& c = GetParam();
  QString hint;
  // The hint is copied out between the input and Enter, while the dialog still exists. Assertions
  // on it wait until prompt() has returned.
  const auto answer = prompt([&](QWidget* dialog, QLineEdit* field) {
    c.input(dialog, field);
    hint = hintOf(dialog);
    enter(field);
  });
  // Stops the test here if the dialog was cancelled, as the next check dereferences the answer.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->bytes(), c.want);
  EXPECT_EQ(hint, c.hint);
}

// Lengths around the limit: after 62 bytes one double-byte character still fits (62 + 2 = 64),
// after 63 only a single-byte one does (63 + 1 = 64).
const std::string k62(62, 'a'), k63(63, 'a'), k64(64, 'a');
const std::string kNichi = "\x93\xFA", kHon = "\x96\x7B";  // 日, 本

// The lambda at the end turns each row's name into the last part of the test's name. GoogleTest
// wants these unique within a suite and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Limit, FieldEntry,
    testing::Values(EntryCase{"single_byte_stops_at_64",
                              [](QWidget*, QLineEdit* f) { QTest::keyClicks(f, QString(65, 'a')); },
                              k64, kFull},
                    EntryCase{"double_byte_stops_at_32",
                              [](QWidget*, QLineEdit* f) { type(f, QString(33, QChar(0x65E5))); },
                              [] {
                                // 32 characters of two bytes fill the 64 bytes, so the 33rd typed
                                // one is left out and brings up the hint.
                                std::string s;
                                for (int i = 0; i < 32; ++i) s += kNichi;
                                return s;
                              }(),
                              kFull},
                    EntryCase{"no_half_of_a_double_byte_character",
                              [](QWidget*, QLineEdit* f) {
                                // 63 + 2 = 65 is one byte too many. The character is dropped
                                // whole, never stored as its first byte alone, and the last byte
                                // stays free.
                                QTest::keyClicks(f, QString(63, 'a'));
                                type(f, q("日"));
                              },
                              k63, kFull},
                    EntryCase{"half_width_katakana_count_one",
                              [](QWidget*, QLineEdit* f) {
                                // One byte in the code page, though three in UTF-8, so 63 + 1 = 64
                                // still fits and no hint appears.
                                QTest::keyClicks(f, QString(63, 'a'));
                                type(f, q("ｱ"));
                              },
                              k63 + "\xB1", QString()},
                    EntryCase{"exactly_full_with_a_double_byte_character",
                              [](QWidget*, QLineEdit* f) {
                                // 62 + 2 = 64 fills the field exactly. Nothing was left out, so
                                // the hint stays empty.
                                QTest::keyClicks(f, QString(62, 'a'));
                                type(f, q("日"));
                              },
                              k62 + kNichi, QString()},
                    EntryCase{"input_method_commit_is_cut",
                              [](QWidget*, QLineEdit* f) {
                                // 60 + 2 + 2 = 64 takes the first two characters of the commit;
                                // the third would make 66 and is cut.
                                QTest::keyClicks(f, QString(60, 'a'));
                                commit(f, q("日本語"));
                              },
                              std::string(60, 'a') + kNichi + kHon, kFull},
                    EntryCase{"preedit_then_commit_is_cut",
                              [](QWidget*, QLineEdit* f) {
                                // 61 + 2 = 63 takes one character, and a second would make 65. The
                                // four preedit characters do not count: the commit replaces them,
                                // and only its text is measured.
                                QTest::keyClicks(f, QString(61, 'a'));
                                preedit(f, q("にほんご"));
                                commit(f, q("日本語"));
                              },
                              std::string(61, 'a') + kNichi, kFull},
                    EntryCase{"paste_is_cut_at_a_character_boundary",
                              [](QWidget*, QLineEdit* f) {
                                // The cut falls at 63 bytes, not 64, because the one byte left
                                // cannot hold the next character.
                                QTest::keyClicks(f, QString(61, 'a'));
                                paste(f, q("日本語"));
                              },
                              std::string(61, 'a') + kNichi, kFull},
                    EntryCase{"paste_in_the_middle_keeps_the_tail",
                              [](QWidget*, QLineEdit* f) {
                                // With the cursor at the start, two bytes are free: 日 goes in
                                // front of the 62 letters and 本 is left out. The cut hits the
                                // inserted text, not the letters behind it. The "b" typed
                                // afterwards finds the field full and is dropped as well.
                                QTest::keyClicks(f, QString(62, 'a'));
                                QTest::keyClick(f, Qt::Key_Home);
                                paste(f, q("日本"));
                                QTest::keyClicks(f, QStringLiteral("b"));
                              },
                              kNichi + k62, kFull},
                    EntryCase{
                        "paste_takes_the_first_line_and_says_so",
                        [](QWidget*, QLineEdit* f) { paste(f, q("http://a.jp/\nsecond line")); },
                        "http://a.jp/", q("2行目から後は入力しませんでした")},
                    EntryCase{"a_trailing_line_break_is_dropped_unsaid",
                              [](QWidget*, QLineEdit* f) { paste(f, q("http://a.jp/\r\n")); },
                              "http://a.jp/", QString()},
                    EntryCase{"wave_dash_from_a_look_alike_is_refused",
                              [](QWidget*, QLineEdit* f) {
                                // The two wave dashes look alike but are different characters.
                                // U+FF5E is refused and the hint names U+301C in its place, which
                                // the next row enters and gets back as the bytes 81 60.
                                type(f, q("1"));
                                type(f, q("～"));  // U+FF5E
                              },
                              "1", q("「～」は使えません（「〜」を使ってください）")},
                    EntryCase{"wave_dash_itself_is_taken",
                              [](QWidget*, QLineEdit* f) { type(f, q("1〜2")); },  // U+301C
                              "1\x81\x60"
                              "2",
                              QString()},
                    EntryCase{"character_outside_the_code_page_is_refused",
                              [](QWidget*, QLineEdit* f) { commit(f, q("a😀b")); }, "ab",
                              q("「😀」は使えません")},
                    EntryCase{"invisible_character_is_named_by_its_code",
                              [](QWidget*, QLineEdit* f) { paste(f, q("a\u200Bb")); }, "ab",
                              q("「U+200B」は使えません")},
                    EntryCase{"several_refused_characters_are_all_named",
                              [](QWidget*, QLineEdit* f) { commit(f, q("a😀b～c😀")); }, "abc",
                              q("「😀」「～」は使えません")},
                    // Typing on at once must not hide why the ～ is missing.
                    EntryCase{"hint_stays_after_the_next_good_entry",
                              [](QWidget*, QLineEdit* f) {
                                type(f, q("a"));
                                type(f, q("～"));
                                type(f, q("b"));
                              },
                              "ab", q("「～」は使えません（「〜」を使ってください）")},
                    EntryCase{"next_refusal_replaces_the_hint",
                              [](QWidget*, QLineEdit* f) {
                                // Both entries are refused, so Enter gives an empty text, which is
                                // still an answer and not a cancel.
                                type(f, q("～"));
                                commit(f, q("😀"));
                              },
                              "", q("「😀」は使えません")}),
    [](const auto& info) { return std::string(info.param.name); });

// Control characters arrive pasted, dropped or committed by an input method
// (keys cannot type them). An insertion with one in it is refused whole.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, FieldEntry,
    testing::Values(EntryCase{"nul_in_a_paste",
                              [](QWidget*, QLineEdit* f) {
                                // Typed first, to show that a refused paste leaves the text
                                // already in the field alone.
                                QTest::keyClicks(f, QStringLiteral("ab"));
                                // The length is given because fromUtf8() would otherwise stop at
                                // the NUL and paste a plain "x".
                                paste(f, QString::fromUtf8("x\0y", 3));
                              },
                              "ab", q("制御文字（U+0000）を含むため入力しませんでした")},
                    // Alone, it would be the cancel marker's one byte.
                    EntryCase{"lone_escape", [](QWidget*, QLineEdit* f) { paste(f, q("\x1b")); },
                              "", q("制御文字（U+001B）を含むため入力しませんでした")},
                    EntryCase{"terminal_colour_codes",
                              [](QWidget*, QLineEdit* f) { paste(f, q("\x1b[31mred\x1b[0m")); }, "",
                              q("制御文字（U+001B）を含むため入力しませんでした")},
                    EntryCase{"tab", [](QWidget*, QLineEdit* f) { paste(f, q("a\tb")); }, "",
                              q("制御文字（U+0009）を含むため入力しませんでした")},
                    EntryCase{"unit_separator",
                              [](QWidget*, QLineEdit* f) { commit(f, q("\x1f")); }, "",
                              q("制御文字（U+001F）を含むため入力しませんでした")},
                    EntryCase{"delete", [](QWidget*, QLineEdit* f) { commit(f, q("a\x7f")); }, "",
                              q("制御文字（U+007F）を含むため入力しませんでした")},
                    EntryCase{"c1_control", [](QWidget*, QLineEdit* f) { paste(f, q("a\u0085b")); },
                              "", q("制御文字（U+0085）を含むため入力しませんでした")},
                    // What follows the first line is not looked at: it is not taken.
                    EntryCase{"control_character_after_the_first_line",
                              [](QWidget*, QLineEdit* f) { paste(f, q("ab\n\x1b")); }, "ab",
                              q("2行目から後は入力しませんでした")}),
    [](const auto& info) { return std::string(info.param.name); });

// Decomposed text is composed before the code page sees it; what the code
// page still lacks is named, marks by their codes.
INSTANTIATE_TEST_SUITE_P(
    Composition, FieldEntry,
    testing::Values(
        EntryCase{"decomposed_ga_pasted", [](QWidget*, QLineEdit* f) { paste(f, q("か\u3099")); },
                  "\x82\xAA", QString()},  // が
        EntryCase{"voiced_mark_committed_after_ka",
                  [](QWidget*, QLineEdit* f) {
                    // The base character is already in the field when the mark arrives alone. The
                    // two must still become the single character が, so composing has to take in
                    // the text before the cursor and not just the insertion.
                    type(f, q("か"));
                    commit(f, q("\u3099"));
                  },
                  "\x82\xAA", QString()},
        EntryCase{"e_acute_is_named_composed",
                  [](QWidget*, QLineEdit* f) { paste(f, q("e\u0301")); }, "",
                  q("「é」は使えません")},
        EntryCase{"a_lone_mark_by_its_code", [](QWidget*, QLineEdit* f) { paste(f, q("q\u0308")); },
                  "q", q("「U+0308」は使えません")},
        // Qt's reading of the clipboard's UTF-8 drops it unseen.
        EntryCase{"leading_byte_order_mark_is_named",
                  [](QWidget*, QLineEdit* f) {
                    // The first three bytes are U+FEFF in UTF-8. The literal is split because a, b
                    // and c are hex digits and would otherwise be read as part of the last escape.
                    pasteBytes(f,
                               "\xEF\xBB\xBF"
                               "abc");
                  },
                  "abc", q("「U+FEFF」は使えません")},
        EntryCase{"pasted_bytes_without_a_mark_unchanged",
                  [](QWidget*, QLineEdit* f) { pasteBytes(f, "abc"); }, "abc", QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// An address field refuses, whole, what would end the attribute it goes into.
TEST(InputDialog, AddressFieldRefusesWhatWouldEndItsAttribute) {
  // Each row pairs one paste with the hint it must bring up. The hint names one offending
  // character even if the paste holds several: the first row has quotes and a space, and the
  // quote, which comes first, is named.
  struct Case {
    QString pasted, hint;
  };
  const Case cases[] = {
      {q("x\" onmouseover=\"alert(1)"), q("アドレスに使えない「\"」を含むため入力しませんでした")},
      {q("a\"><script>"), q("アドレスに使えない「\"」を含むため入力しませんでした")},
      {q("my page.html"), q("アドレスに使えない空白を含むため入力しませんでした")},
      {q("<a>"), q("アドレスに使えない「<」を含むため入力しませんでした")},
  };
  for (const Case& c : cases) {
    QString hint;
    // Set up by hand rather than through prompt(), which has no way to ask for an address field.
    whenModal([&](QWidget* dialog) {
      auto* field = child<QLineEdit>(dialog, "promptField");
      ASSERT_NE(field, nullptr);
      QTest::keyClick(field, Qt::Key_End);
      paste(field, c.pasted);
      hint = hintOf(dialog);
      QTest::keyClicks(field, QStringLiteral("a.jp/"));
      enter(field);
    });
    const auto answer = forms::runInputDialog(nullptr, Text("t"), Text("p"), Text("http://"), false,
                                              forms::FieldKind::Address);
    EXPECT_EQ(answer, Text("http://a.jp/")) << c.pasted.toStdString();
    EXPECT_EQ(hint, c.hint) << c.pasted.toStdString();
  }
  // A text field takes the same.
  EXPECT_EQ(prompt([](QWidget*, QLineEdit* field) {
              // Holds a quote, a space and angle brackets, each of which makes an address field
              // refuse the paste; here all of it comes back unchanged.
              paste(field, q("<a href=\"x\">y</a>"));
              enter(field);
            }),
            Text("<a href=\"x\">y</a>"));
}

TEST(InputDialog, RefusedPasteLeavesTheSelectedDefault) {
  QString hint;
  const auto answer = prompt(
      [&](QWidget* dialog, QLineEdit* field) {
        paste(field, q("\x1b"));
        EXPECT_EQ(field->text(), QStringLiteral("http://"));
        hint = hintOf(dialog);
        enter(field);
      },
      Text("http://"));
  EXPECT_EQ(answer, Text("http://"));
  EXPECT_EQ(hint, q("制御文字（U+001B）を含むため入力しませんでした"));
}

// However the refused text arrived, the hint is the field's description and
// is announced at once, again when the same refusal comes again. Before
// Qt 6.8 the announcement is a notification of the dialog shown anew.
TEST(InputDialog, EveryRefusalIsDescribedAndAnnounced) {
  // What assistive technology gets after one step: the field's lasting description, and the
  // announcement made since the previous look, empty if there was none.
  struct Said {
    QString description, announced;
  };
  std::vector<Said> said;
  const auto look = [&](QWidget* dialog, QLineEdit* field) {
    // Looked up anew at each step among the dialog's direct children. It may be absent, and then
    // the announcement is recorded as empty.
    auto* notification =
        dialog->findChild<QWidget*>(QStringLiteral("announcement"), Qt::FindDirectChildrenOnly);
    QString announced;
    if (notification && notification->isVisible()) {
      announced = QAccessible::queryAccessibleInterface(notification)->text(QAccessible::Name);
      // Hidden once read, so that finding it visible at the next look means it was shown again.
      // Otherwise a repeated refusal could not be told from a notification left over from the last
      // one.
      notification->hide();
    }
    said.push_back({field->accessibleDescription(), announced});
  };
  prompt([&](QWidget* dialog, QLineEdit* field) {
    // The "a" is taken and only the emoji refused. The paste after it repeats the refusal by
    // another route, and the commit refuses its "b" too, because a control character rejects the
    // whole insertion.
    type(field, q("a😺"));
    look(dialog, field);
    paste(field, q("😺"));
    look(dialog, field);
    commit(field, q("b\x1b"));
    look(dialog, field);
    type(field, q("c"));  // taken: the hint stays in view, nothing new is said
    look(dialog, field);
    enter(field);
  });
  const QString emoji = q("「😺」は使えません");
  const QString control = q("制御文字（U+001B）を含むため入力しませんでした");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // With these Qt versions no notification widget is expected, so the announced text is compared
  // with an empty string and the descriptions carry the check.
  const QString e, c;  // announced by an event of its own
#else
  const QString &e = emoji, &c = control;
#endif
  // Guards the indexing below, which would run past the end if the steps had stopped early.
  ASSERT_EQ(said.size(), 4u);
  EXPECT_EQ(said[0].description, emoji);
  EXPECT_EQ(said[0].announced, e);
  EXPECT_EQ(said[1].description, emoji);
  EXPECT_EQ(said[1].announced, e) << "the same refusal again";
  EXPECT_EQ(said[2].description, control);
  EXPECT_EQ(said[2].announced, c);
  EXPECT_EQ(said[3].description, control);
  // After the accepted "c" the description still holds the last refusal, but nothing new was
  // announced.
  EXPECT_EQ(said[3].announced, QString());
}

TEST(InputDialog, OpensWithTitlePromptAndTheDefaultSelectedInTheFocusedField) {
  const auto answer = prompt(
      [](QWidget* dialog, QLineEdit* field) {
        EXPECT_EQ(dialog->windowTitle(), q("変換前文字列入力"));
        auto* label = child<QLabel>(dialog, "promptLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), q("文字列を入力して下さい"));
        EXPECT_EQ(field->text(), QStringLiteral("http://"));
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->selectedText(), QStringLiteral("http://"));
        EXPECT_EQ(hintOf(dialog), QString());
        auto* ok = child<QPushButton>(dialog, "okButton");
        auto* cancel = child<QPushButton>(dialog, "cancelButton");
        // Both pointers are checked before use, since the lines below dereference them.
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(cancel->text(), q("ｷｬﾝｾﾙ"));
        // The field's own menu speaks Japanese too.
        EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), q("貼り付け(&P)"));
        // Moves behind the selected default, so the typed "a.jp/" is appended and the answer is
        // the whole address.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("a.jp/"));
        enter(field);
      },
      Text("http://"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, Text("http://a.jp/"));
}

TEST(InputDialog, TypingReplacesTheSelectedDefault) {
  const auto answer = prompt(
      [](QWidget*, QLineEdit* field) {
        // No End key first: the default is still selected, so the first character typed replaces
        // all of it.
        QTest::keyClicks(field, QStringLiteral("x"));
        enter(field);
      },
      Text("http://"));
  EXPECT_EQ(answer, Text("x"));
}

TEST(InputDialog, OkGivesTheFieldUnchanged) {
  const Text placeholder = text::cp932(u8"ここをアドレスに入替");
  EXPECT_EQ(prompt(
                [](QWidget* dialog, QLineEdit*) {
                  // Takes the mouse route to OK, without touching the field. The placeholder's ten
                  // double-byte characters make 20 bytes, well within the limit.
                  QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
                },
                placeholder),
            placeholder);
  const auto empty = prompt([](QWidget*, QLineEdit* field) { enter(field); });
  // An empty field confirmed with OK gives an empty text, which callers can tell from the
  // std::nullopt of a cancelled prompt.
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(prompt([](QWidget*, QLineEdit* field) {
              // The leading space and the markup characters must come back as typed, neither
              // trimmed nor escaped.
              QTest::keyClicks(field, QStringLiteral(" <&\""));
              enter(field);
            }),
            Text(" <&\""));
}

TEST(InputDialog, CancelEscapeAndCloseGiveNothing) {
  // None of these presses Enter; each must close the dialog by itself, since prompt() waits for
  // that.
  const Steps ways[] = {
      [](QWidget* dialog, QLineEdit*) {
        QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
      },
      [](QWidget*, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Escape); },
      [](QWidget* dialog, QLineEdit*) { dialog->close(); },
  };
  for (const Steps& way : ways) {
    EXPECT_EQ(prompt([&](QWidget* dialog, QLineEdit* field) {
                // Something is typed first, so an answer wrongly taken from the field would show
                // up as "abc".
                QTest::keyClicks(field, QStringLiteral("abc"));
                way(dialog, field);
              }),
              std::nullopt);
  }
}

TEST(InputDialog, IsModalToItsOwner) {
  // Lives on the stack and outlasts the dialog, because runInputDialog() returns before the owner
  // goes out of scope.
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  whenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->parentWidget(), &owner);
    // Window modality blocks the owner's window, not every window of the application.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // Ends the dialog so that the call below can return; its answer is not looked at.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  forms::runInputDialog(&owner, Text("t"), Text("p"), Text(), true);
}

// Puts the question to the field as an event, the way Qt's input method support does, so the test
// sees the field's actual reply and not just a property.
bool acceptsInputMethod(QLineEdit* field) {
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(field, &query);
  return query.value(Qt::ImEnabled).toBool();
}

TEST(InputDialog, ClosedModeKeepsTheInputMethodOut) {
  // The two modes mirror each other: with Japanese input the field accepts an input method and has
  // no Latin-only hint, without it both are reversed.
  for (const bool japanese : {true, false}) {
    prompt(
        [&](QWidget*, QLineEdit* field) {
          EXPECT_EQ(acceptsInputMethod(field), japanese);
          EXPECT_EQ(field->inputMethodHints().testFlag(Qt::ImhLatinOnly), !japanese);
          // Cancels the prompt, as only the field's state matters here.
          QTest::keyClick(field, Qt::Key_Escape);
        },
        Text(), japanese);
  }
}

TEST(PromptLimit, TakesUpTo64BytesOfCodePageText) {
  EXPECT_TRUE(forms::fitsPromptLimit(Text()));
  EXPECT_TRUE(forms::fitsPromptLimit(bytes(k64)));
  // 65 bytes, the first length over the limit.
  EXPECT_FALSE(forms::fitsPromptLimit(bytes(k64 + "a")));
  // Counts bytes, not characters: 32 kanji make 32 × 2 = 64 and pass, and one more letter makes 65
  // and fails.
  std::string kanji;
  for (int i = 0; i < 32; ++i) kanji += kNichi;
  EXPECT_TRUE(forms::fitsPromptLimit(bytes(kanji)));
  EXPECT_FALSE(forms::fitsPromptLimit(bytes(kanji + "a")));
  // Only four bytes long, yet refused: 0x81 opens a double-byte character whose second byte is
  // absent. The check covers valid code page text as well as length.
  EXPECT_FALSE(forms::fitsPromptLimit(bytes("abc\x81")));  // half a character
}

}  // namespace
