// SPDX-License-Identifier: MIT
// The two kinds of control that Qt has no ready widget for.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

namespace forms {

// A static text: the caption on a background that fills the rectangle,
// wrapped onto further lines and cut off at the rectangle. It reports the
// press of the left mouse button at once, and the second press of a double
// click as a double press.
class StaticText : public QLabel {
 public:
  enum class Press { Single, Double };
  StaticText(QWidget* parent, std::function<void(Press)> onPress);
  // A single press, as the mouse makes it; assistive technology's "press"
  // action comes here too.
  void press() { onPress_(Press::Single); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::function<void(Press)> onPress_;
};

// A group frame: an outline with the caption on it at the top left. Only the
// caption has a background; the inside shows what lies beneath. It takes no
// clicks (they reach whatever lies beneath it) and never the focus. Disabled,
// it greys its caption only.
class GroupFrame : public QWidget {
 public:
  GroupFrame(QWidget* parent, QColor text, QColor background);
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  QColor textColor() const { return text_; }
  QColor captionBackground() const { return background_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString caption_;
  QColor text_, background_;
};

}  // namespace forms
