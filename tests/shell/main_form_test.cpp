// SPDX-License-Identifier: MIT
// The main form as built: every control against the form's table.
#include "shell/main_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "qt/controls.h"
#include "qt/form_window.h"
#include "toolkit/enclosing_frames.h"

namespace {

using forms::ControlKind;
using forms::FormWindow;
using forms::Rgb;

// Compares the main form, built from shell::mainFormDescription, with a hand-written table of its
// controls, and then checks properties of the form as a whole. The parameterized test uses the row
// number as the control index, so the table has to follow creation order; its rows share one form
// that they only read. The other tests build their own form or work on the description alone,
// covering caption fit, window limits, frame membership and the absence of a default button. The
// style values are bits, so they can be combined and tested one by one.
enum Style { R = 0, B = 1, I = 2, U = 4, S = 8 };
constexpr const char* G = "ＭＳ Ｐゴシック";
constexpr const char* M = "ＭＳ Ｐ明朝";
// An empty colour stands for the standard look: the colour checks are skipped for such a row. Only
// the command buttons use it.
constexpr std::optional<Rgb> kStd{};
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kYellow{255, 255, 0},
    kLime{0, 255, 0}, kCyan{0, 255, 255}, kMagenta{255, 0, 255}, kTeal{0, 128, 128},
    kNavy{0, 0, 128};

// The expected state of one control. Text and background must be set together, because the test
// reads the background whenever a text colour is present, and for a group frame it reads both
// without asking. The on field is compared only for option buttons and check boxes.
struct Row {
  const char* name;
  ControlKind kind;
  const char* caption;  // nullptr: any (the credit line)
  int x, y, w, h;
  const char* face;
  int points;
  int style;
  std::optional<Rgb> text, background;
  bool on, enabled, groupStart, tabStop;
};

// Short names keep each table row on one line; they also serve as the case labels in the test
// below.
constexpr auto CB = ControlKind::CommandButton, OB = ControlKind::OptionButton,
               CK = ControlKind::CheckBox, GF = ControlKind::GroupFrame,
               ST = ControlKind::StaticText;

// clang-format off
const Row kTable[] = {
  {"BUTTON1", CB, "文書作成", 21, 42, 98, 35, G, 12, R, kStd, kStd, false, true, false, true},
  {"BUTTON3", CB, "画像挿入", 196, 42, 98, 35, G, 12, R, kStd, kStd, false, true, false, true},
  {"BUTTON4", CB, "ショートカット挿入", 371, 42, 98, 35, G, 11, R, kStd, kStd, false, true, false, true},
  {"TEXT1", ST, nullptr, 322, 413, 161, 14, G, 11, R, kRed, kCyan, false, true, false, false},
  {"TEXT2", ST, "Zorvane編集ＴＯＯＬ　Ver 1", 21, 14, 350, 21, M, 16, B, kTeal, kWhite, false, true, false, false},
  {"RADIO1", OB, "-4", 28, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, true, true},
  {"RADIO2", OB, "-3", 77, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO3", OB, "-2", 126, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO4", OB, "-1", 175, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO5", OB, "標準", 224, 105, 49, 21, G, 12, R, kBlack, kCyan, true, true, false, true},
  {"RADIO6", OB, "+1", 287, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO7", OB, "+2", 336, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO8", OB, "+3", 385, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO9", OB, "+4", 434, 105, 35, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"GROUP2", GF, "文字サイズ", 14, 91, 462, 42, M, 12, R, kBlack, kLime, false, true, false, false},
  {"CHECK1", CK, "太字", 35, 147, 56, 21, M, 12, B, kBlack, kCyan, false, true, true, true},
  {"CHECK2", CK, "斜体", 154, 147, 56, 21, M, 12, I, kBlack, kCyan, false, true, false, true},
  {"CHECK3", CK, "下線", 273, 147, 49, 21, M, 12, U, kBlack, kCyan, false, true, false, true},
  {"CHECK4", CK, "取り消し線", 385, 147, 84, 21, M, 12, S, kBlack, kCyan, false, true, false, true},
  {"GROUP1", GF, "フォントスタイル", 14, 133, 462, 42, M, 12, R, kBlack, kLime, false, true, false, false},
  {"RADIO10", OB, "しない", 35, 210, 56, 21, G, 12, R, kBlack, kCyan, true, true, true, true},
  {"RADIO11", OB, "←右から", 154, 203, 77, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO12", OB, "→左から", 273, 203, 77, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO13", OB, "⇔交互", 385, 203, 77, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO14", OB, "↓上から", 154, 224, 77, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO15", OB, "↑下から", 273, 224, 77, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"RADIO16", OB, "↓↑交互", 385, 224, 77, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"GROUP3", GF, "スクロール機能追加", 14, 189, 462, 63, G, 12, R, kLime, kBlack, false, true, false, false},
  {"RADIO17", OB, "遅い", 35, 273, 49, 21, G, 12, R, kBlack, kCyan, false, true, true, true},
  {"RADIO18", OB, "標準", 224, 273, 49, 21, G, 12, R, kBlack, kCyan, true, true, false, true},
  {"RADIO19", OB, "早い", 385, 273, 49, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"GROUP4", GF, "スクロールの速度", 14, 259, 462, 42, G, 12, R, kLime, kBlack, false, true, false, false},
  {"RADIO20", OB, "左寄せ", 21, 322, 63, 21, G, 12, R, kBlack, kCyan, true, true, true, true},
  {"RADIO21", OB, "中央寄せ", 91, 322, 77, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"GROUP5", GF, "配置位置", 14, 308, 161, 42, G, 12, R, kYellow, kNavy, false, true, false, false},
  {"RADIO22", OB, "する", 210, 322, 49, 21, G, 12, R, kBlack, kCyan, true, true, true, true},
  {"RADIO23", OB, "しない", 266, 322, 56, 21, G, 12, R, kBlack, kCyan, false, true, false, true},
  {"GROUP6", GF, "画像縮小", 203, 308, 126, 42, G, 12, R, kYellow, kNavy, false, true, false, false},
  {"RADIO24", OB, "する", 364, 322, 49, 21, G, 12, R, kBlack, kCyan, false, true, true, true},
  {"RADIO25", OB, "しない", 413, 322, 56, 21, G, 12, R, kBlack, kCyan, true, true, false, true},
  {"GROUP7", GF, "改行", 357, 308, 119, 42, G, 12, R, kBlack, kLime, false, true, false, false},
  {"BUTTON6", CB, "ＯＫ", 357, 364, 98, 35, G, 25, B, kStd, kStd, false, false, true, true},
  {"TEXT3", ST, "チェック項目を確認後ＯＫボタンを押して下さい", 35, 378, 280, 14, M, 12, R, kRed, kYellow, false, true, false, false},
  {"TEXT4", ST, "ＨＥＬＰ", 385, 14, 70, 21, M, 16, B, kWhite, kMagenta, false, true, false, false},
};
// clang-format on

class MainForm : public testing::TestWithParam<std::size_t> {
 protected:
  // The form is built once for the whole suite instead of once per row. The rows therefore must
  // not change it, or the result would depend on their order. Its event handler does nothing, as
  // no events are tested here.
  static void SetUpTestSuite() {
    form = new FormWindow(shell::mainFormDescription(), [](std::size_t, forms::EventKind) {});
  }
  static void TearDownTestSuite() {
    delete form;
    form = nullptr;
  }
  static FormWindow* form;
};
FormWindow* MainForm::form = nullptr;

QColor qcolor(Rgb c) { return QColor(c.r, c.g, c.b); }

TEST_P(MainForm, ControlMatchesTheTable) {
  const std::size_t i = GetParam();
  const Row& row = kTable[i];
  // This has to be fatal and come before control(i): with fewer controls than rows, the index
  // could lie past the end.
  ASSERT_EQ(form->controlCount(), std::size(kTable));
  QWidget* w = form->control(i);
  const forms::ControlDescription& d = form->descriptionOf(i);

  EXPECT_EQ(w->objectName().toStdString(), row.name) << "creation order";
  EXPECT_EQ(d.kind, row.kind);
  switch (row.kind) {
    // The casts check the class that was really built, not just the kind in the description.
    // dynamic_cast also works for a class that does not declare Q_OBJECT, which qobject_cast
    // requires.
    case CB: EXPECT_TRUE(qobject_cast<QPushButton*>(w)); break;
    case OB: EXPECT_TRUE(qobject_cast<QRadioButton*>(w)); break;
    case CK: EXPECT_TRUE(qobject_cast<QCheckBox*>(w)); break;
    case GF: EXPECT_TRUE(dynamic_cast<forms::GroupFrame*>(w)); break;
    case ST: EXPECT_TRUE(dynamic_cast<forms::StaticText*>(w)); break;
  }
  if (row.caption) {
    // Both sides are UTF-8, so the Japanese captions are compared byte for byte.
    EXPECT_EQ(form->caption(i).toStdString(), row.caption);
  } else {
    EXPECT_FALSE(form->caption(i).isEmpty());
  }
  EXPECT_EQ(w->geometry(), QRect(row.x, row.y, row.w, row.h));

  const QFont f = w->font();
  EXPECT_EQ(d.font.face, row.face) << "the description keeps its face names";
  // Points become pixels at 96 dpi, rounded to the nearest: 12 points give 16 pixels, 11 give
  // 14.67 and so 15, and 25 give 33.33 and so 33.
  EXPECT_EQ(f.pixelSize(), std::lround(row.points * 96.0 / 72.0));
  EXPECT_EQ(f.bold(), (row.style & B) != 0);
  EXPECT_EQ(f.italic(), (row.style & I) != 0);
  EXPECT_EQ(f.underline(), (row.style & U) != 0);
  EXPECT_EQ(f.strikeOut(), (row.style & S) != 0);
  // QFontInfo reports the font that was actually matched, where QFont would only repeat the
  // request. The check thus needs the IPA fonts to be installed and the face substitutes to be in
  // force.
  const QString resolved = QFontInfo(f).family();
  // Converting to std::string compares the characters of the face name; comparing two char
  // pointers would compare addresses.
  EXPECT_TRUE(resolved.startsWith(row.face == std::string(G) ? "IPAPGothic" : "IPAPMincho"))
      << resolved.toStdString();

  // A group frame is asked for its colours through its own accessors; the other coloured controls
  // carry them in their palette.
  if (row.kind == GF) {
    auto* frame = dynamic_cast<forms::GroupFrame*>(w);
    EXPECT_EQ(frame->textColor(), qcolor(*row.text));
    EXPECT_EQ(frame->captionBackground(), qcolor(*row.background));
  } else if (row.text) {
    EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::WindowText), qcolor(*row.text));
    EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Window), qcolor(*row.background));
    // Qt fills a child widget with its Window colour only when this is set, so the right palette
    // alone would not show the background.
    EXPECT_TRUE(w->autoFillBackground());
  }

  if (row.kind == OB || row.kind == CK) {
    EXPECT_EQ(static_cast<QAbstractButton*>(w)->isChecked(), row.on);
  }
  // BUTTON6 is the one row that expects a disabled control at the start.
  EXPECT_EQ(w->isEnabled(), row.enabled);
  EXPECT_EQ(d.groupStart, row.groupStart);
  EXPECT_EQ(d.tabStop, row.tabStop);
  // StrongFocus means focus by Tab and by click. The comparison works both ways: a control that is
  // no tab stop must not have this policy.
  EXPECT_EQ(w->focusPolicy() == Qt::StrongFocus, row.tabStop);
}

// The parameters are row indexes, and the control names become the test name suffixes, so a
// failure names its control. The names must stay unique.
INSTANTIATE_TEST_SUITE_P(AllControls, MainForm, testing::Range<std::size_t>(0, std::size(kTable)),
                         [](const auto& info) { return std::string(kTable[info.param].name); });

// The substitute faces are wider than the form's own, so a caption that would
// not fit is drawn narrower; drawn, every caption of a button, option button
// or check box fits beside its mark, and the static texts fit on one line.
TEST(MainFormWindow, EveryCaptionFitsItsControlAsDrawn) {
  FormWindow form(shell::mainFormDescription(), [](std::size_t, forms::EventKind) {});
  int squeezed = 0;
  for (std::size_t i = 0; i < form.controlCount(); ++i) {
    const forms::ControlDescription& d = form.descriptionOf(i);
    // Frames are left out, as their captions are not part of this rule.
    if (d.kind == ControlKind::GroupFrame) continue;
    QWidget* w = form.control(i);
    const QVariant squeeze = w->property("formCaptionSqueeze");
    // A control without the property yields an invalid QVariant, which counts as a caption drawn
    // at its full width of 100 percent.
    const int percent = squeeze.isValid() ? squeeze.toInt() : 100;
    EXPECT_GE(percent, 75) << d.name;
    if (percent < 100) ++squeezed;
    // The width is measured unsqueezed and then scaled, with integer division. A caption of 95
    // pixels at 95 percent counts as 90, which just fits a command button 98 wide with its
    // allowance of 8.
    const int drawn = QFontMetrics(w->font()).horizontalAdvance(form.caption(i)) * percent / 100;
    // The space a caption cannot use: 17 pixels for an option button or check box, 8 for a command
    // button and 2 for a static text. A radio button 35 wide leaves 18 for its caption.
    const int mark = (d.kind == ControlKind::OptionButton || d.kind == ControlKind::CheckBox) ? 17
                     : d.kind == ControlKind::CommandButton                                   ? 8
                                                                                              : 2;
    EXPECT_LE(drawn, d.width - mark) << d.name << " at " << percent << " %";
  }
  // If the property were never set, every caption would count as 100 percent; this makes sure that
  // the squeezing is really seen.
  EXPECT_GT(squeezed, 0) << "the IPA faces need some captions narrowed";
}

TEST(MainFormWindow, WindowProperties) {
  FormWindow form(shell::mainFormDescription(), [](std::size_t, forms::EventKind) {});
  EXPECT_EQ(form.objectName(), "MAINFORM");
  EXPECT_EQ(form.windowTitle().toStdString(), "Zorvane編集ツール　Ver1.04");
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0, 255, 255));
  // These are lower bounds because the window may come out larger than its stored size. TEXT1 ends
  // at exactly 322 + 161 = 483 and 413 + 14 = 427, so a smaller form would cut it off.
  EXPECT_GE(form.width(), 483);
  EXPECT_GE(form.height(), 427);
  EXPECT_EQ(form.cursor().shape(), Qt::IBeamCursor);
  EXPECT_FALSE(form.acceptDrops());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  // The largest size: 80 × 24 cells of the form font, larger than the stored size.
  EXPECT_GT(form.maximumWidth(), 483);
  EXPECT_GT(form.maximumHeight(), 427);
  // A widget without a maximum of its own reports 16777215, so this upper bound shows that a limit
  // was set. The exact value depends on the font's cell size.
  EXPECT_LT(form.maximumWidth(), 2000);
  // Every control lies inside the client area.
  for (std::size_t i = 0; i < form.controlCount(); ++i) {
    EXPECT_TRUE(form.rect().contains(form.control(i)->geometry())) << i;
  }
  // Setting the variable to a file name saves a picture of the form there; otherwise nothing is
  // written.
  if (const char* out = std::getenv("ZORVANE_FORM_SNAPSHOT")) form.grab().save(out);
}

// Assistive technology presents each frame with the buttons inside its
// outline as its members: on this form exactly the buttons of its run.
TEST(MainFormWindow, EachFrameHoldsTheButtonsOfItsRun) {
  // This works on the description alone and needs no window. frames holds, for each control, the
  // index of the frame around it.
  const auto controls = shell::mainFormDescription().controls;
  const auto frames = forms::enclosingFrames(controls);
  std::vector<std::size_t> run(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // A run is named by the index of the control that starts it, and the others copy it from their
    // predecessor. RADIO1 at index 5 starts a run, so RADIO2 to RADIO9 and GROUP2 at index 14 all
    // get 5. Index 0 starts a run even without the flag, since it has no predecessor.
    run[i] = controls[i].groupStart || i == 0 ? i : run[i - 1];
  }
  std::size_t framesSeen = 0;
  for (std::size_t f = 0; f < controls.size(); ++f) {
    if (controls[f].kind != ControlKind::GroupFrame) continue;
    ++framesSeen;
    for (std::size_t j = 0; j < controls.size(); ++j) {
      const bool button = controls[j].kind == ControlKind::OptionButton ||
                          controls[j].kind == ControlKind::CheckBox;
      // Comparing the two conditions for equality catches both a button missing from its frame and
      // a control wrongly placed in one. Frames, texts and command buttons must belong to no
      // frame.
      EXPECT_EQ(frames[j] == f, button && run[j] == run[f])
          << controls[f].name << " and " << controls[j].name;
    }
  }
  // Without this count the test would also pass if the description had no frames.
  EXPECT_EQ(framesSeen, 7u);
}

// The outline of the mode buttons is a look: none of them is the default
// button, neither for the keyboard nor for a screen reader.
TEST(MainFormWindow, NoButtonIsTheDefaultButton) {
  FormWindow form(shell::mainFormDescription(), [](std::size_t, forms::EventKind) {});
  for (const char* name : {"BUTTON1", "BUTTON3", "BUTTON4", "BUTTON6"}) {
    // find gives an optional index that is dereferenced unchecked, so each name in the list must
    // exist on the form.
    QWidget* button = form.control(*form.find(name));
    // The state is read through the accessibility interface, as a screen reader would get it, and
    // not from the widget's own default flag.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(button)->state().defaultButton) << name;
  }
}

}  // namespace
