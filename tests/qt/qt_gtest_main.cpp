// SPDX-License-Identifier: MIT
// GoogleTest's main for tests that need a QApplication (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "qt/fonts.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Widget tests draw off screen, also when the test runner lists them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a runtime directory (a bare CI shell, the build listing the
  // cases) Qt warns on every start; the tests then get a private one.
  QTemporaryDir runtimeDir;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
  }
  QApplication app(argc, argv);
  forms::installFaceSubstitutes();
  return RUN_ALL_TESTS();
}
