// SPDX-License-Identifier: MIT
#include "linux/compositor_copy.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include "linux/logging.h"
#include "linux/wayland_globals.h"

namespace desktop {

// What the watched text has seen; shared with the QMimeData, which Qt owns.
struct CompositorCopy::Watch {
  bool armed = false;    // the text is on the clipboard, reads count
  bool read = false;     // the compositor has read the text type
  QElapsedTimer placed;  // since the text was placed
};

namespace {

// The text type that mutter and Weston keep (and that wl-paste asks for).
constexpr char kUtf8Text[] = "text/plain;charset=utf-8";
// How long after the text is placed a read counts although no window of
// ours has the focus (the completion box may not have it yet).
constexpr qint64 kJustPlacedMs = 1000;

class WatchedText : public QMimeData {
 public:
  explicit WatchedText(std::shared_ptr<CompositorCopy::Watch> watch) : watch_(std::move(watch)) {}

 protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    if (watch_->armed && !watch_->read && format == QLatin1String(kUtf8Text) &&
        (QGuiApplication::focusWindow() || watch_->placed.elapsed() < kJustPlacedMs)) {
      watch_->read = true;
      qCInfo(logClipboard, "the compositor has read the text");
    }
    return QMimeData::retrieveData(format, type);
  }

 private:
  std::shared_ptr<CompositorCopy::Watch> watch_;
};

// Whether other clients than the compositor can read the selection at any
// time (data control); when the compositor cannot be asked, assume so.
bool offersDataControl() {
  return compositorOffers({"zwlr_data_control_manager_v1", "ext_data_control_manager_v1"})
      .value_or(true);
}

}  // namespace

CompositorCopy::CompositorCopy() = default;
CompositorCopy::~CompositorCopy() = default;

void CompositorCopy::place(const QString& text) {
  forget();
  watch_ = std::make_shared<Watch>();
  auto* data = new WatchedText(watch_);
  data->setText(text);
  // Qt adds the UTF-8 type itself when it offers the text.
  QGuiApplication::clipboard()->setMimeData(data);
  // With data control any client may read the text at any time; a read then
  // says nothing about the compositor.
  watch_->armed = !offersDataControl();
  watch_->placed.start();
}

void CompositorCopy::forget() {
  if (watch_) watch_->armed = false;
  watch_.reset();
}

bool CompositorCopy::awaitCopy(std::chrono::milliseconds bound) {
  if (!watch_ || !watch_->armed) return false;
  if (!watch_->read) {
    // Each pass handles what has come: the compositor's request (Qt then
    // writes the text) or the deadline's timer ends the wait.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(static_cast<int>(bound.count()));
    while (!watch_->read && deadline.isActive()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  if (!watch_->read) {
    qCInfo(logClipboard, "the compositor has read nothing; this process keeps the clipboard");
    return false;
  }
  // Qt has written the text and closed the pipe; two round trips let the
  // compositor finish its reading before this client goes.
  QGuiApplication::sync();
  QGuiApplication::sync();
  return true;
}

}  // namespace desktop
