// SPDX-License-Identifier: MIT
#include "qt/form_accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <vector>

#include "qt/client_area.h"
#include "qt/controls.h"
#include "qt/form_speech.h"
#include "qt/form_window.h"

namespace forms {
namespace {

// Controls are direct child widgets of the form, even those drawn inside a frame. The nesting that
// assistive technology sees therefore comes from enclosingFrame, not from the widget tree. A null
// control, or one with another parent, gives null.
FormWindow* formOf(const QWidget* control) {
  return control ? dynamic_cast<FormWindow*>(control->parentWidget()) : nullptr;
}

// The controls that assistive technology lists as the children of the
// window (`frame` empty) or of a frame: those directly inside it, in the
// form's order. Only controls that exist yet count.
std::vector<std::size_t> childrenOf(const FormWindow* form, std::optional<std::size_t> frame) {
  // The list is worked out anew at each call, so it follows a form still being built. If frame 1
  // encloses controls 2 and 3 of five, the window gets 0, 1 and 4, and frame 1 gets 2 and 3.
  std::vector<std::size_t> children;
  for (std::size_t i = 0; i < form->controlCount(); ++i) {
    if (form->enclosingFrame(i) == frame) children.push_back(i);
  }
  return children;
}

int childCountOf(const FormWindow* form, std::optional<std::size_t> frame) {
  return static_cast<int>(childrenOf(form, frame).size());
}

QAccessibleInterface* childOf(const FormWindow* form, std::optional<std::size_t> frame, int index) {
  const std::vector<std::size_t> children = childrenOf(form, frame);
  // The index is a place in the children list, not a control number: for a frame holding controls
  // 2 and 3, index 1 is control 3. Out of range, negative included, gives null.
  if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
  return QAccessible::queryAccessibleInterface(form->control(children[index]));
}

int indexOfChildOf(const FormWindow* form, std::optional<std::size_t> frame,
                   const QAccessibleInterface* child) {
  // The inverse of childOf; both read the same list, so the places agree. A control that exists
  // but sits in another frame gives -1, as does an object that is no control of the form.
  if (!child) return -1;
  const auto* widget = qobject_cast<const QWidget*>(child->object());
  const std::optional<std::size_t> index = form->indexOf(widget);
  if (!index) return -1;
  const std::vector<std::size_t> children = childrenOf(form, frame);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] == *index) return static_cast<int>(i);
  }
  return -1;
}

// Whether a dialog keeps the form from taking input.
bool blockedByDialog(const QWidget* control) {
  const QWidget* modal = QApplication::activeModalWidget();
  // A form that is itself the active modal window does not block its own controls.
  return modal && modal != control->window();
}

bool takesInput(const QWidget* control) {
  return control->isEnabled() && !blockedByDialog(control);
}

// The form's window. The client area is not one of the form's controls, so it is added as the last
// child: with three controls directly in the window, they are children 0 to 2 and the client area
// is 3. childCount, child and indexOfChild must keep to that same place.
class WindowAccessible final : public QAccessibleWidget {
 public:
  explicit WindowAccessible(FormWindow* form) : QAccessibleWidget(form, QAccessible::Window) {}

  // The controls, then the client area.
  int childCount() const override { return childCountOf(form(), std::nullopt) + 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == childCountOf(form(), std::nullopt)) return clientArea();
    return childOf(form(), std::nullopt, index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child && child == clientArea()) return childCountOf(form(), std::nullopt);
    return indexOfChildOf(form(), std::nullopt, child);
  }
  QAccessibleInterface* focusChild() const override {
    // The client area is no widget, so QAccessibleWidget's search through the focus widgets could
    // not find it; it has to be asked first.
    if (form()->clientArea()->hasFocus()) return clientArea();
    return QAccessibleWidget::focusChild();
  }
  // The client area holds the focus while the window itself has it.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = false;
    return s;
  }

 private:
  FormWindow* form() const { return static_cast<FormWindow*>(widget()); }
  QAccessibleInterface* clientArea() const {
    return QAccessible::queryAccessibleInterface(form()->clientArea());
  }
};

// The client area's object has no widget, so its window handle, place on the screen, visibility
// and enabled state are borrowed from the form. It is a leaf: every query for children gives
// nothing, and its parent is the form, matching the extra last child that WindowAccessible lists.
class ClientAccessible final : public QAccessibleObject {
 public:
  explicit ClientAccessible(ClientArea* area) : QAccessibleObject(area) {}

  QWindow* window() const override { return form()->windowHandle(); }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(form());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }

  // What to do and the work under way; the window's caption names it
  // already, so it has no name of its own.
  QString text(QAccessible::Text t) const override {
    // A form without a speech object simply has no description here.
    if (t == QAccessible::Description && form()->speech()) {
      return form()->speech()->windowDescription();
    }
    return {};
  }
  QRect rect() const override { return QRect(form()->mapToGlobal(QPoint(0, 0)), form()->size()); }
  QAccessible::Role role() const override { return QAccessible::Client; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    // The same test that tellFocus makes before it sends the focus event, so a reader that asks
    // back after the event finds a matching state.
    s.focused = area()->hasFocus();
    s.invisible = !form()->isVisible();
    s.disabled = !form()->isEnabled();
    return s;
  }

 private:
  ClientArea* area() const { return static_cast<ClientArea*>(object()); }
  FormWindow* form() const { return area()->form(); }
};

// What every control shares: its place in the tree and its caption as name.
class ControlAccessible : public QAccessibleWidget {
 public:
  ControlAccessible(QWidget* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}

  QAccessibleInterface* parent() const override {
    const FormWindow* form = formOf(widget());
    const std::optional<std::size_t> index = form ? form->indexOf(widget()) : std::nullopt;
    // Must agree with childrenOf: a control listed under a frame names that frame as its parent,
    // or walking up and down the tree would give different answers. A control outside any frame,
    // or not yet recorded by the form, falls back to its widget parent.
    if (index) {
      if (const std::optional<std::size_t> frame = form->enclosingFrame(*index)) {
        return QAccessible::queryAccessibleInterface(form->control(*frame));
      }
    }
    return QAccessibleWidget::parent();
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const FormWindow* form = formOf(widget());
      const std::optional<std::size_t> index = form ? form->indexOf(widget()) : std::nullopt;
      if (index) return form->caption(*index);
    }
    if (t == QAccessible::Description) {
      const FormWindow* form = formOf(widget());
      const std::optional<std::size_t> at = index();
      // The note on why a control is unavailable takes the place of the widget's own description,
      // but only while there is one; an empty note falls through to the base class.
      if (form && at && form->speech()) {
        const QString note = form->speech()->unavailableNote(*at);
        if (!note.isEmpty()) return note;
      }
    }
    return QAccessibleWidget::text(t);
  }

  // A button inside a frame is labelled by the frame; the frame labels each
  // of its members.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto found = QAccessibleWidget::relations(match);
    const FormWindow* form = formOf(widget());
    const std::optional<std::size_t> at = index();
    if (!form || !at) return found;
    // match is a set of flags, so one call may ask for both directions, and a frame inside another
    // frame can answer both. With controls 2 and 3 in frame 1, control 2 adds frame 1 as its
    // Label, and frame 1 adds 2 and 3 as Labelled.
    if (match & QAccessible::Label) {
      if (const std::optional<std::size_t> frame = form->enclosingFrame(*at)) {
        found.append(
            {QAccessible::queryAccessibleInterface(form->control(*frame)), QAccessible::Label});
      }
    }
    if ((match & QAccessible::Labelled) &&
        form->descriptionOf(*at).kind == ControlKind::GroupFrame) {
      for (const std::size_t member : childrenOf(form, at)) {
        found.append(
            {QAccessible::queryAccessibleInterface(form->control(member)), QAccessible::Labelled});
      }
    }
    return found;
  }

 protected:
  // Looked up at each call instead of being stored, because the interface may be made before the
  // form has recorded the control. Empty means no form or no record yet; a value means formOf
  // gives a form too, which callers rely on.
  std::optional<std::size_t> index() const {
    const FormWindow* form = formOf(widget());
    return form ? form->indexOf(widget()) : std::nullopt;
  }
};

class FrameAccessible final : public ControlAccessible {
 public:
  explicit FrameAccessible(GroupFrame* frame) : ControlAccessible(frame, QAccessible::Grouping) {}

  int childCount() const override {
    // An empty index must stop here and in the two methods below: childrenOf takes an empty frame
    // to mean the window, so passing it on would list the window's children as the frame's.
    const std::optional<std::size_t> at = index();
    return at ? childCountOf(formOf(widget()), at) : 0;
  }
  QAccessibleInterface* child(int i) const override {
    const std::optional<std::size_t> at = index();
    return at ? childOf(formOf(widget()), at, i) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::optional<std::size_t> at = index();
    return at ? indexOfChildOf(formOf(widget()), at, child) : -1;
  }
};

// Push buttons, option buttons and check boxes. Their action is a click.
class ButtonAccessible final : public ControlAccessible {
 public:
  ButtonAccessible(QAbstractButton* button, QAccessible::Role role)
      : ControlAccessible(button, role) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QAbstractButton* b = button();
    s.pressed = b->isDown();
    s.checkable = b->isCheckable();
    // A push button that is not checkable reports neither checkable nor checked.
    s.checked = b->isCheckable() && b->isChecked();
    s.defaultButton = false;
    return s;
  }

  QStringList actionNames() const override {
    // The click comes first, then what QAccessibleWidget offers, such as setting the focus.
    return QStringList{clickAction()} + QAccessibleWidget::actionNames();
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == clickAction()) return {QStringLiteral("space")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }
  void doAction(const QString& action) override {
    // Press and toggle both click, whichever of them the button lists: a check box lists toggle
    // but obeys press as well. Other actions go to the base class.
    if (action != clickAction() && action != pressAction() && action != toggleAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // The click that the mouse or the keyboard makes: the state changes,
    // then clicked() raises the control's event.
    if (takesInput(widget())) button()->click();
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
  QString clickAction() const { return button()->isCheckable() ? toggleAction() : pressAction(); }
};

class StaticTextAccessible final : public ControlAccessible {
 public:
  explicit StaticTextAccessible(StaticText* text)
      : ControlAccessible(text, QAccessible::StaticText) {}

  QAccessible::Role role() const override {
    // Worked out at each call, so it overrides the fixed role given to the constructor and follows
    // whether the form serves a click on this text.
    return pressable() ? QAccessible::Link : QAccessible::StaticText;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }
  QStringList actionNames() const override {
    return pressable() ? QStringList{pressAction()} : QStringList{};
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& action) override {
    // press() runs the callback without looking at the enabled state or at dialogs, so those
    // checks must be made here. Any other action is ignored.
    if (action == pressAction() && pressable() && takesInput(widget())) {
      static_cast<StaticText*>(widget())->press();
    }
  }

 private:
  // A static text whose press runs a procedure: a link for the user.
  bool pressable() const {
    const std::optional<std::size_t> at = index();
    // An index is found only through a form, so formOf cannot be null once at has a value.
    return at && formOf(widget())->serves(*at, EventKind::Click);
  }
};

// Qt calls this when an object has no interface yet, and takes over the one returned. The client
// area is tested first because it is not a widget and the cast below would turn it away. Null
// leaves the object to Qt's other factories, so widgets outside a form keep their usual
// interfaces.
QAccessibleInterface* formInterface(const QString&, QObject* object) {
  if (auto* area = dynamic_cast<ClientArea*>(object)) return new ClientAccessible(area);
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (auto* form = dynamic_cast<FormWindow*>(widget)) return new WindowAccessible(form);
  // A control is known by its kind before the form has recorded it: the
  // interface may be asked for while the form is still being built.
  if (!formOf(widget)) return nullptr;
  if (auto* b = qobject_cast<QRadioButton*>(widget)) {
    return new ButtonAccessible(b, QAccessible::RadioButton);
  }
  if (auto* b = qobject_cast<QCheckBox*>(widget)) {
    return new ButtonAccessible(b, QAccessible::CheckBox);
  }
  if (auto* b = qobject_cast<QPushButton*>(widget)) {
    return new ButtonAccessible(b, QAccessible::Button);
  }
  // GroupFrame and StaticText declare no Q_OBJECT, so qobject_cast cannot tell them apart from
  // their base classes; dynamic_cast can.
  if (auto* frame = dynamic_cast<GroupFrame*>(widget)) return new FrameAccessible(frame);
  if (auto* text = dynamic_cast<StaticText*>(widget)) return new StaticTextAccessible(text);
  return nullptr;
}

}  // namespace

void installFormAccessibility() {
  // The static's initializer runs at the first call only, so later calls change nothing. Qt keeps
  // an interface once made, so the factory has to be in place before anything asks for a form's
  // interface.
  static const bool installed = [] {
    QAccessible::installFactory(formInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace forms
