// SPDX-License-Identifier: MIT
// Drives the modal dialog that the code under test opens and waits in: the
// steps run once the dialog is shown and active. A dialog that the steps
// leave open fails the test and is closed, so that no test can hang in it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace dialogs_testing {

inline void whenModal(std::function<void(QWidget*)> steps) {
  QTimer::singleShot(0, [steps = std::move(steps)] {
    QWidget* found = nullptr;
    if (!QTest::qWaitFor([&] { return (found = QApplication::activeModalWidget()) != nullptr; },
                         5000)) {
      ADD_FAILURE() << "no modal dialog opened";
      return;
    }
    QPointer<QWidget> dialog = found;
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    steps(dialog);
    if (dialog && dialog->isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      if (auto* d = qobject_cast<QDialog*>(dialog.data())) d->reject();
    }
  });
}

template <class T>
T* child(QWidget* dialog, const char* name) {
  T* found = dialog->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << "no " << name;
  return found;
}

}  // namespace dialogs_testing
