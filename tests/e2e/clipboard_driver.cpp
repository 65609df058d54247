// SPDX-License-Identifier: MIT
// Test driver for the clipboard tests (not part of the product): puts a text
// on the clipboard through desktop::Clipboard exactly as the end of a run does,
// so that the tests can check what is left on the clipboard afterwards.
//
//   clipboard_driver --text-file IN --report OUT [--timing T] [--no-box] [--plain]
//
// It shows a window "Zorvane clipboard driver"; Return pressed there (the
// user input that Wayland asks for) copies the UTF-8 bytes of IN: clear,
// setText, then the completion box "タグ作成完了！" (left out with --no-box),
// which the test answers with the keyboard. Then it closes its windows, calls
// serveUntilReplaced and ends with status 0, as the toolkit's end of the run
// does (_exit, no clean-up of the Qt objects).
//
// OUT receives, before anything is copied, the exact bytes that the
// clipboard must hold afterwards. T receives the monotonic times (in
// nanoseconds) at which the box was closed and at which the process ends.
// --plain is the tests' control case: the text goes through QClipboard only,
// with nothing keeping it once the process has gone.
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "linux/clipboard.h"

namespace {

struct Options {
  std::string textFile;
  std::string reportFile;
  std::string timingFile;
  bool box = true;
  bool plain = false;
};

long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

class DriverWindow : public QWidget {
 public:
  DriverWindow(const Options& options, std::string text)
      : options_(options), text_(std::move(text)) {
    setWindowTitle(QStringLiteral("Zorvane clipboard driver"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Return copies the text."), this));
    resize(320, 120);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
      QWidget::keyPressEvent(event);
      return;
    }
    if (done_) return;
    done_ = true;
    finish();
  }

 private:
  [[noreturn]] void finish() {
    if (options_.plain) {
      QGuiApplication::clipboard()->setText(QString::fromUtf8(text_));
    } else {
      clipboard_.clear();
      clipboard_.setText(text_);
    }
    if (options_.box) {
      QMessageBox::information(this, QStringLiteral("タグ作成完了！"),
                               QStringLiteral("クリッブボードにコーピーされました"));
    }
    const long long boxClosed = monotonicNs();
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    clipboard_.serveUntilReplaced();
    if (!options_.timingFile.empty()) {
      writeFile(options_.timingFile, "box_closed " + std::to_string(boxClosed) + "\nexit " +
                                         std::to_string(monotonicNs()) + "\n");
    }
    std::fflush(nullptr);
    ::_exit(0);
  }

  Options options_;
  std::string text_;
  desktop::Clipboard clipboard_;
  bool done_ = false;
};

int usage() {
  std::fputs(
      "usage: clipboard_driver --text-file IN --report OUT [--timing T] [--no-box] [--plain]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--text-file" && hasValue) {
      options.textFile = argv[++i];
    } else if (arg == "--report" && hasValue) {
      options.reportFile = argv[++i];
    } else if (arg == "--timing" && hasValue) {
      options.timingFile = argv[++i];
    } else if (arg == "--no-box") {
      options.box = false;
    } else if (arg == "--plain") {
      options.plain = true;
    } else {
      return usage();
    }
  }
  std::string text;
  if (options.textFile.empty() || options.reportFile.empty() || !readFile(options.textFile, text)) {
    return usage();
  }
  if (!writeFile(options.reportFile, text)) return 2;

  QApplication app(argc, argv);
  DriverWindow window(options, std::move(text));
  window.show();
  window.activateWindow();
  return app.exec();
}
