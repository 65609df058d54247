// SPDX-License-Identifier: MIT
// The clipboard of a Wayland compositor that keeps a copy of its own.
//
// GNOME's mutter (and Weston) read the text type of every new selection as
// soon as it is set and offer that copy themselves once its owner has gone.
// Where no keeper can take the clipboard over (no data control), the program
// places the text with Qt and watches for that read: once the compositor has
// read "text/plain;charset=utf-8" the run can end and the fragment stays
// pasteable. Without such a read the program goes on serving the clipboard
// itself, windowless, as before.
//
// Only on a compositor without data control (wlr or ext): there a client
// reads the selection only while it has the keyboard focus. A read counts as
// the compositor's when it comes while one of the program's windows has the
// focus, or within a moment of the text being placed (the focus passing from
// the form to the completion box).
#pragma once

#include <QString>
#include <chrono>
#include <memory>

namespace desktop {

class CompositorCopy {
 public:
  CompositorCopy();
  ~CompositorCopy();
  CompositorCopy(const CompositorCopy&) = delete;
  CompositorCopy& operator=(const CompositorCopy&) = delete;

  // Places the text on the clipboard through QClipboard, watched.
  void place(const QString& text);
  // Forgets the text placed (the clipboard was emptied).
  void forget();
  // True once the compositor has its copy: it has read the text type,
  // waiting (in Qt's event handling) at most `bound` for that read, and the
  // compositor has then answered two round trips. False when no read came.
  bool awaitCopy(std::chrono::milliseconds bound);

  struct Watch;

 private:
  std::shared_ptr<Watch> watch_;
};

}  // namespace desktop
