// SPDX-License-Identifier: MIT
// The main form written by hand in plain Qt 6 Widgets: the same 44 controls
// with the same captions, faces, pixel sizes, colours, rectangles, option
// groups, window title, icon, cursors and largest size, created directly in
// main() with no description, no toolkit layer and no style of our own. What
// the form costs in Qt itself. The frames are QGroupBoxes, which leave their
// caption unfilled; the program paints it on the frame's background colour.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <cmath>

// Builds the whole form as direct children of one stack-allocated window, shows it and hands
// control to the Qt event loop. Small lambdas create each kind of control from a caption, a
// rectangle in window coordinates and, where needed, fonts and colours, so the calls below them
// read as a table of the form. The window owns the controls and deletes them, and it is declared
// after the application object, so it is destroyed first. No signal is connected: the controls
// keep their own state and trigger nothing.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  // Only font sizes go through this conversion; rectangles are plain pixels. At 96 dpi 12 points
  // give 16 pixels, at 120 dpi 20, while a radio button stays 21 pixels high.
  const auto px = [dpi](int points) { return static_cast<int>(std::lround(points * dpi / 72.0)); };
  const QString gothic = QStringLiteral("IPAPGothic"), mincho = QStringLiteral("IPAPMincho");
  const QColor black(0, 0, 0), white(255, 255, 255), red(255, 0, 0), yellow(255, 255, 0),
      lime(0, 255, 0), cyan(0, 255, 255), magenta(255, 0, 255), teal(0, 128, 128), navy(0, 0, 128);

  QWidget window(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  window.setWindowTitle(QStringLiteral("Zorvane編集ツール　Ver1.04"));
  window.setWindowIcon(QIcon(QStringLiteral(":/icons/zorvane-2.png")));
  QPalette windowPalette = window.palette();
  windowPalette.setColor(QPalette::Window, cyan);
  window.setPalette(windowPalette);
  window.setAutoFillBackground(true);
  // Child widgets without a cursor of their own inherit this one. The other helpers set an arrow,
  // the frames do not, so the I-beam also shows over a frame's free area.
  window.setCursor(Qt::IBeamCursor);
  QFont formFont(QStringLiteral("DejaVu Sans Mono"));
  formFont.setPixelSize(18);
  const QFontMetrics formMetrics(formFont);
  // The limit follows the font: 80 dots wide and 24 lines high. It also bounds the resize below,
  // so 487 x 431 is reached only if a dot advances at least 7 pixels (560) and a line is at least
  // 18 high (432).
  window.setMaximumSize(80 * formMetrics.horizontalAdvance(QLatin1Char('.')),
                        24 * formMetrics.height());
  window.resize(487, 431);
  window.move(255, 234);

  const auto font = [&](const QString& face, int points, bool bold = false) {
    QFont f(face);
    f.setPixelSize(px(points));
    f.setBold(bold);
    return f;
  };
  // Sets the Window and Button roles alike, and both text roles, so one helper serves labels,
  // radio buttons, check boxes and frames. The palette is a copy and takes effect only through
  // setPalette.
  const auto colours = [](QWidget* w, QColor text, QColor background) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Button, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    w->setPalette(p);
  };
  // The window is not a QDialog, so several buttons can carry the default flag at once, as the
  // three in the top row do.
  const auto button = [&](const QString& caption, int x, int y, int points, bool bold,
                          bool isDefault) {
    auto* b = new QPushButton(caption, &window);
    b->setFont(font(gothic, points, bold));
    b->setGeometry(x, y, 98, 35);
    b->setDefault(isDefault);
    b->setCursor(Qt::ArrowCursor);
    return b;
  };
  const auto text = [&](const QString& caption, int x, int y, int w, int h, const QFont& f,
                        QColor fg, QColor bg, Qt::Alignment align) {
    auto* l = new QLabel(caption, &window);
    l->setFont(f);
    l->setWordWrap(true);
    l->setAlignment(align | Qt::AlignVCenter);
    colours(l, fg, bg);
    // A label does not fill its background by itself; without this the Window colour set above
    // would not show.
    l->setAutoFillBackground(true);
    l->setGeometry(x, y, w, h);
    l->setCursor(Qt::ArrowCursor);
    return l;
  };
  // The radio helper captures this variable by reference and adds to whichever group is current,
  // so a group must be assigned before the first radio call. All radio buttons share the window as
  // parent; without separate groups, Qt would treat them as one exclusive set.
  QButtonGroup* group = nullptr;
  const auto radio = [&](const QString& caption, int x, int y, int w, bool on) {
    auto* r = new QRadioButton(caption, &window);
    r->setFont(font(gothic, 12));
    colours(r, black, cyan);
    r->setAutoFillBackground(true);
    r->setGeometry(x, y, w, 21);
    r->setChecked(on);
    r->setCursor(Qt::ArrowCursor);
    group->addButton(r);
  };
  const auto frame = [&](const QString& caption, int x, int y, int w, int h, const QString& face,
                         QColor fg, QColor bg) {
    auto* g = new QGroupBox(caption, &window);
    g->setFont(font(face, 12));
    colours(g, fg, bg);
    g->setGeometry(x, y, w, h);
    // The frame is a sibling of its buttons, not their parent, and is created after them. Left on
    // top, it would receive their mouse clicks.
    g->lower();  // behind the buttons inside it
  };

  button(QStringLiteral("文書作成"), 21, 42, 12, false, true);
  button(QStringLiteral("画像挿入"), 196, 42, 12, false, true);
  button(QStringLiteral("ショートカット挿入"), 371, 42, 11, false, true);
  text(QStringLiteral("制作：Zorvane工房"), 322, 413, 161, 14, font(gothic, 11), red, cyan,
       Qt::AlignLeft);
  text(QStringLiteral("Zorvane編集ＴＯＯＬ　Ver 1"), 21, 14, 350, 21, font(mincho, 16, true), teal,
       white, Qt::AlignHCenter);

  // The first five buttons step by 49 pixels, from 28 to 224. The checked one is 14 pixels wider
  // than the others, so the next starts 63 further on, at 287.
  group = new QButtonGroup(&window);
  radio(QStringLiteral("-4"), 28, 105, 35, false);
  radio(QStringLiteral("-3"), 77, 105, 35, false);
  radio(QStringLiteral("-2"), 126, 105, 35, false);
  radio(QStringLiteral("-1"), 175, 105, 35, false);
  radio(QStringLiteral("標準"), 224, 105, 49, true);
  radio(QStringLiteral("+1"), 287, 105, 35, false);
  radio(QStringLiteral("+2"), 336, 105, 35, false);
  radio(QStringLiteral("+3"), 385, 105, 35, false);
  radio(QStringLiteral("+4"), 434, 105, 35, false);
  frame(QStringLiteral("文字サイズ"), 14, 91, 462, 42, mincho, black, lime);

  const QString styleCaptions[] = {QStringLiteral("太字"), QStringLiteral("斜体"),
                                   QStringLiteral("下線"), QStringLiteral("取り消し線")};
  // Parallel to styleCaptions: index 1 is the italic box at x 154, 56 wide. Each index switches on
  // just one font attribute. The boxes join no group, so they can be checked independently.
  const int styleX[] = {35, 154, 273, 385}, styleW[] = {56, 56, 49, 84};
  for (int i = 0; i < 4; ++i) {
    auto* c = new QCheckBox(styleCaptions[i], &window);
    c->setGeometry(styleX[i], 147, styleW[i], 21);
    QFont f = font(mincho, 12);
    f.setBold(i == 0);
    f.setItalic(i == 1);
    f.setUnderline(i == 2);
    f.setStrikeOut(i == 3);
    c->setFont(f);
    colours(c, black, cyan);
    c->setAutoFillBackground(true);
    c->setCursor(Qt::ArrowCursor);
  }
  frame(QStringLiteral("フォントスタイル"), 14, 133, 462, 42, mincho, black, lime);

  group = new QButtonGroup(&window);
  radio(QStringLiteral("しない"), 35, 210, 56, true);
  radio(QStringLiteral("←右から"), 154, 203, 77, false);
  radio(QStringLiteral("→左から"), 273, 203, 77, false);
  radio(QStringLiteral("⇔交互"), 385, 203, 77, false);
  // The second row starts one button height below the first, 203 + 21 = 224, and ends at 245,
  // inside the frame's lower edge at 252.
  radio(QStringLiteral("↓上から"), 154, 224, 77, false);
  radio(QStringLiteral("↑下から"), 273, 224, 77, false);
  radio(QStringLiteral("↓↑交互"), 385, 224, 77, false);
  frame(QStringLiteral("スクロール機能追加"), 14, 189, 462, 63, gothic, lime, black);

  group = new QButtonGroup(&window);
  radio(QStringLiteral("遅い"), 35, 273, 49, false);
  radio(QStringLiteral("標準"), 224, 273, 49, true);
  radio(QStringLiteral("早い"), 385, 273, 49, false);
  frame(QStringLiteral("スクロールの速度"), 14, 259, 462, 42, gothic, lime, black);

  group = new QButtonGroup(&window);
  radio(QStringLiteral("左寄せ"), 21, 322, 63, true);
  radio(QStringLiteral("中央寄せ"), 91, 322, 77, false);
  frame(QStringLiteral("配置位置"), 14, 308, 161, 42, gothic, yellow, navy);

  group = new QButtonGroup(&window);
  radio(QStringLiteral("する"), 210, 322, 49, true);
  radio(QStringLiteral("しない"), 266, 322, 56, false);
  frame(QStringLiteral("画像縮小"), 203, 308, 126, 42, gothic, yellow, navy);

  group = new QButtonGroup(&window);
  radio(QStringLiteral("する"), 364, 322, 49, false);
  radio(QStringLiteral("しない"), 413, 322, 56, true);
  frame(QStringLiteral("改行"), 357, 308, 119, 42, gothic, black, lime);

  // Nothing in this program enables the button again.
  button(QStringLiteral("ＯＫ"), 357, 364, 25, true, false)->setEnabled(false);
  text(QStringLiteral("チェック項目を確認後ＯＫボタンを押して下さい"), 35, 378, 280, 14,
       font(mincho, 12), red, yellow, Qt::AlignHCenter);
  QLabel* help = text(QStringLiteral("ＨＥＬＰ"), 385, 14, 70, 21, font(mincho, 16, true), white,
                      magenta, Qt::AlignHCenter);
  // A plain box is drawn in the label's WindowText colour, so the border is white like the
  // caption.
  help->setFrameStyle(QFrame::Box | QFrame::Plain);

  window.show();
  return app.exec();
}
