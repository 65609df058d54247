// SPDX-License-Identifier: MIT
// The floor: the smallest Qt 6 Widgets program with a window of the form's
// outer size. Nothing in it but what every Qt window pays.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare Qt window"));
  window.resize(495, 466);
  window.show();
  return app.exec();
}
