// GoogleTest's main for tests that need a QApplication (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>

#include "qt/fonts.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Widget tests draw off screen, also when the test runner lists them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  forms::installFaceSubstitutes();
  return RUN_ALL_TESTS();
}
