// SPDX-License-Identifier: MIT
#include "qt/form_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "qt/client_area.h"
#include "qt/controls.h"
#include "qt/fonts.h"
#include "qt/form_accessibility.h"
#include "qt/form_speech.h"
#include "qt/form_style.h"
#include "qt/qt_text.h"
#include "toolkit/control_references.h"
#include "toolkit/enclosing_frames.h"
#include "toolkit/focus_cycle.h"
#include "toolkit/form_geometry.h"
#include "toolkit/window_placement.h"

namespace forms {
namespace {

// The window icon, a PNG resource, read as PNG. Given only a file name, Qt
// offers the file to its image-format plugins in turn before its own PNG
// reader, which loads the gif, ico and jpeg plugins at every start. A file
// that is no PNG after all is left to Qt's own detection.
QIcon windowIconFrom(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  return image.isNull() ? QIcon(path) : QIcon(QPixmap::fromImage(image));
}

QColor qcolor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Text and background colours for every state but disabled, where the text
// is greyed.
void applyColors(QWidget* w, const ControlDescription& d) {
  if (!d.textColor && !d.background) return;
  QPalette p = w->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (d.background) {
      p.setColor(group, QPalette::Window, qcolor(*d.background));
      p.setColor(group, QPalette::Button, qcolor(*d.background));
    }
    if (d.textColor && group != QPalette::Disabled) {
      p.setColor(group, QPalette::WindowText, qcolor(*d.textColor));
      p.setColor(group, QPalette::ButtonText, qcolor(*d.textColor));
      p.setColor(group, QPalette::Text, qcolor(*d.textColor));
    }
  }
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  w->setPalette(p);
  w->setAutoFillBackground(d.kind != ControlKind::GroupFrame);
}

bool isButtonKind(ControlKind k) {
  return k == ControlKind::CommandButton || k == ControlKind::OptionButton ||
         k == ControlKind::CheckBox;
}

}  // namespace

FormWindow::FormWindow(const FormDescription& description, RaiseEvent raise)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      description_(description),
      frames_(enclosingFrames(description_.controls)),
      raise_(std::move(raise)) {
  installFormAccessibility();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;

  setObjectName(qstring(description_.window.name));
  applyWindowProperties();

  controls_.reserve(description_.controls.size());
  for (std::size_t i = 0; i < description_.controls.size(); ++i) {
    controls_.push_back(createControl(i, description_.controls[i], dpi));
  }
  buildOptionGroups();
  clientArea_ = new ClientArea(this);
  speech_ = new FormSpeech(this);
  // Earlier controls are drawn over later ones, so each frame lies behind its buttons.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) (*it)->raise();
}

FormWindow::~FormWindow() = default;

void FormWindow::applyWindowProperties() {
  const WindowDescription& w = description_.window;
  setWindowTitle(qstring(w.caption));
  if (w.iconImage != 0) {
    setWindowIcon(windowIconFrom(QStringLiteral(":/icons/zorvane-%1.png").arg(w.iconImage)));
  }

  QPalette p = palette();
  p.setColor(QPalette::Window, qcolor(w.background));
  setPalette(p);
  setAutoFillBackground(true);
  setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::NoFocus);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);

  // The outer size is stored; frames differ between desktops, so the client
  // area is what a classic frame (4-pixel borders, 31-pixel title bar with
  // its border) leaves of it, and never less than the controls need.
  constexpr int kBorder = 4, kTitle = 31;
  const QMargins classicFrame(kBorder, kTitle, kBorder, kBorder);
  const ClientSize least = minimumClientSize(w);
  const int clientWidth = std::max(least.width, w.width - 2 * kBorder);
  const int clientHeight = std::max(least.height, w.height - kTitle - kBorder);

  // The largest client area: 80 × 24 character cells of the form font.
  QFont formFont(familyFor(w.fontFace));
  formFont.setPixelSize(w.fontPixelHeight);
  const QFontMetrics fm(formFont);
  const QSize largest(80 * fm.horizontalAdvance(QLatin1Char('.')), 24 * fm.height());
  setMaximumSize(largest);
  fullSize_ =
      QSize(std::min(clientWidth, largest.width()), std::min(clientHeight, largest.height()));
  // Until the window manager has framed the window, the classic frame stands
  // in for its own (event() looks again once it has).
  placeOnScreen(classicFrame);
}

void FormWindow::placeOnScreen(const QMargins& frame) {
  const QPoint described(description_.window.x, description_.window.y);
  const QScreen* screen = QGuiApplication::screenAt(described);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) {
    resize(fullSize_);
    move(described);
    return;
  }
  const QSize outer = fullSize_.grownBy(frame);
  const QRect area = screen->availableGeometry();
  const ScreenRect place = keptWithin({described.x(), described.y(), outer.width(), outer.height()},
                                      {area.x(), area.y(), area.width(), area.height()});
  const QRect kept(place.x, place.y, place.width, place.height);
  // A shown window already where it belongs is left alone: moved again, it
  // might shift by the rounding of a fractional scale.
  const bool shown = isVisible();
  if (!shown || kept.size().shrunkBy(frame) != size()) resize(kept.size().shrunkBy(frame));
  if (!shown || kept.topLeft() != pos()) move(kept.topLeft());
}

QWidget* FormWindow::createControl(std::size_t index, const ControlDescription& d, qreal dpi) {
  const QString caption = qstring(d.caption);
  QWidget* w = nullptr;
  switch (d.kind) {
    case ControlKind::CommandButton: {
      auto* b = new QPushButton(this);
      b->setText(caption);
      b->setAutoDefault(false);
      b->setDefault(d.decoration & kDefaultButton);
      w = b;
      break;
    }
    case ControlKind::OptionButton: {
      auto* b = new QRadioButton(this);
      b->setText(caption);
      b->setAutoExclusive(false);
      b->setChecked(d.initiallyOn);
      w = b;
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new QCheckBox(this);
      b->setText(caption);
      b->setChecked(d.initiallyOn);
      w = b;
      break;
    }
    case ControlKind::GroupFrame: {
      auto* f = new GroupFrame(this, qcolor(d.textColor.value_or(colors::kBlack)),
                               qcolor(d.background.value_or(description_.window.background)));
      f->setCaption(caption);
      w = f;
      break;
    }
    case ControlKind::StaticText: {
      auto* t = new StaticText(this, [this, index](StaticText::Press press) {
        raise_(index, press == StaticText::Press::Single ? EventKind::Click : EventKind::DblClick);
      });
      t->setText(caption);
      t->setAlignment((d.alignment == Alignment::Centered ? Qt::AlignHCenter : Qt::AlignLeft) |
                      Qt::AlignVCenter);
      if (d.decoration & kThinBorder) {
        t->setFrameStyle(QFrame::Box | QFrame::Plain);
        t->setLineWidth(1);
      }
      w = t;
      break;
    }
  }
  w->setObjectName(qstring(d.name));
  applyColors(w, d);
  w->setFont(fontFor(d.font, dpi));
  w->setGeometry(d.x, d.y, d.width, d.height);
  w->setEnabled(d.initiallyEnabled);
  if (d.kind != ControlKind::GroupFrame) {
    w->setStyle(formStyle());
    fitCaption(w, caption, d.kind);
  }

  if (isButtonKind(d.kind)) {
    auto* button = static_cast<QAbstractButton*>(w);
    w->setCursor(Qt::ArrowCursor);
    w->setFocusPolicy(d.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    w->setAttribute(Qt::WA_InputMethodEnabled, false);
    w->installEventFilter(this);
    QObject::connect(button, &QAbstractButton::clicked, this,
                     [this, index] { raise_(index, EventKind::On); });
  } else if (d.kind == ControlKind::StaticText) {
    w->setCursor(Qt::ArrowCursor);
  }
  return w;
}

void FormWindow::buildOptionGroups() {
  const std::size_t n = controls_.size();
  runs_ = OptionRuns(description_.controls);
  // Option buttons of one run exclude one another; a click never clears a group.
  QButtonGroup* group = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == runs_.startOf(i)) group = nullptr;
    if (description_.controls[i].kind != ControlKind::OptionButton) continue;
    if (!group) {
      group = new QButtonGroup(this);
      group->setExclusive(true);
      optionGroups_.push_back(group);
    }
    group->addButton(static_cast<QAbstractButton*>(controls_[i]));
  }
}

std::optional<std::size_t> FormWindow::indexOf(const QWidget* control) const {
  const auto at = std::find(controls_.begin(), controls_.end(), control);
  if (at == controls_.end()) return std::nullopt;
  return static_cast<std::size_t>(at - controls_.begin());
}

std::optional<std::size_t> FormWindow::find(std::string_view name) const {
  return controlNamed(description_.controls, name);
}

int FormWindow::checkState(std::size_t index) const {
  const ControlKind k = description_.controls[index].kind;
  if (k != ControlKind::CheckBox && k != ControlKind::OptionButton) return 0;
  return static_cast<QAbstractButton*>(controls_[index])->isChecked() ? 1 : 0;
}

void FormWindow::setCaption(std::size_t index, const QString& caption) {
  QWidget* w = controls_[index];
  const ControlKind kind = description_.controls[index].kind;
  switch (kind) {
    case ControlKind::StaticText: static_cast<QLabel*>(w)->setText(caption); break;
    case ControlKind::GroupFrame:
      static_cast<GroupFrame*>(w)->setCaption(caption);
      if (speech_) speech_->captionChanged();
      return;
    default: static_cast<QAbstractButton*>(w)->setText(caption); break;
  }
  fitCaption(w, caption, kind);
  if (speech_) speech_->captionChanged();
}

QString FormWindow::caption(std::size_t index) const {
  QWidget* w = controls_[index];
  switch (description_.controls[index].kind) {
    case ControlKind::StaticText: return static_cast<QLabel*>(w)->text();
    case ControlKind::GroupFrame: return static_cast<GroupFrame*>(w)->caption();
    default: return static_cast<QAbstractButton*>(w)->text();
  }
}

bool FormWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Once the window manager has framed the window, its real frame decides
  // whether the window lies within the screen.
  const QEvent::Type type = event->type();
  if (!placedInItsFrame_ && (type == QEvent::Move || type == QEvent::WindowActivate) &&
      isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull()) {
    placedInItsFrame_ = true;
    QMargins frame = windowHandle()->frameMargins();
    // At a fractional scale the frame's width in the form's pixels is
    // rounded; a pixel more on each side keeps the whole frame on the screen.
    const qreal scale = devicePixelRatioF();
    if (scale != std::floor(scale)) frame += QMargins(1, 1, 1, 1);
    placeOnScreen(frame);
  }
  // Whenever the window becomes active, at start and after every dialog, the
  // focus is on the window itself.
  if (event->type() == QEvent::WindowActivate) setFocus(Qt::ActiveWindowFocusReason);
  return handled;
}

void FormWindow::changeEvent(QEvent* event) {
  // The form cannot be maximised, whatever the window manager offers.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
    QMetaObject::invokeMethod(
        this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); },
        Qt::QueuedConnection);
  }
  QWidget::changeEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  closed_ = true;
  event->accept();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier) &&
      !(event->modifiers() & Qt::AltModifier)) {
    if (onBreak_) onBreak_();
  }
  event->accept();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & Qt::AltModifier) return false;
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
  auto* button = qobject_cast<QAbstractButton*>(watched);
  const bool clickKey =
      key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (button && clickKey && !key->isAutoRepeat()) {
    // Shown pressed while the key is down; the click comes with the release.
    if (type == QEvent::KeyPress) {
      button->setDown(true);
    } else if (button->isDown()) {
      button->setDown(false);
      button->click();
    }
  }
  return true;  // no other key does anything to a control
}

bool FormWindow::focusNextPrevChild(bool next) {
  // The cycle (toolkit/focus_cycle.h): the enabled tab stops in table order,
  // then the window itself.
  const auto target = nextTabStop(description_.controls, indexOf(QApplication::focusWidget()), next,
                                  [this](std::size_t i) { return controls_[i]->isEnabled(); });
  QWidget* focus = target ? controls_[*target] : this;
  focus->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace forms
