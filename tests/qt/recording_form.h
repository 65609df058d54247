// SPDX-License-Identifier: MIT
// The test form shown and active, with every event it raises recorded, and
// whether the control showed checked when it raised it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <vector>

#include "qt/activate_window.h"
#include "qt/form_window.h"
#include "toolkit/test_form.h"

namespace testform {

struct Raised {
  std::size_t control;
  forms::EventKind kind;
  bool checkedAtRaise;
  friend bool operator==(const Raised&, const Raised&) = default;
};

class RecordingForm : public testing::Test {
 protected:
  RecordingForm()
      : form(kForm, [this](std::size_t c, forms::EventKind k) {
          auto* b = qobject_cast<QAbstractButton*>(form.control(c));
          raised.push_back({c, k, b && b->isChecked()});
        }) {
    form.show();
    qt_testing::activateNow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  QAbstractButton* b(std::size_t i) { return static_cast<QAbstractButton*>(form.control(i)); }
  QWidget* focus() { return QApplication::focusWidget(); }
  void click(std::size_t i) { QTest::mouseClick(form.control(i), Qt::LeftButton); }

  std::vector<Raised> raised;
  forms::FormWindow form;
};

}  // namespace testform
