// SPDX-License-Identifier: MIT
// The program's clipboard: plain UTF-8 text that stays pasteable after the
// program has ended, until another program copies something.
//
//   X11 ("xcb")    setText hands the text to zorvane-clipboard-keeper, a small
//                  detached process that owns the CLIPBOARD selection until
//                  another program takes it; the program can end at once.
//   Wayland        where the compositor offers data control (sway and the
//                  other wlroots desktops, KDE Plasma), setText hands the text
//                  to zorvane-clipboard-keeper-wayland in the same way, and
//                  the program can end at once. Elsewhere (GNOME) only a
//                  focused window may set the clipboard and no client can
//                  take it over later, so setText uses QClipboard while the
//                  window has focus. A compositor that keeps a copy of its
//                  own (GNOME's mutter, Weston) reads the text at once; once
//                  it has, the program can end (compositor_copy.h). Without
//                  that read serveUntilReplaced keeps this process alive,
//                  windowless, until the clipboard changes.
//   anything else  ("offscreen" and the like) QClipboard, for as long as the
//                  process lives.
//
// A clipboard that cannot be had (no display, the keeper missing or failing)
// is passed over silently: nothing is placed, nothing is reported.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "linux/compositor_copy.h"

namespace desktop {
namespace clipboard_detail {
// Which keeper: for X11 or for Wayland.
enum class KeeperFor { kX11, kWayland };
}  // namespace clipboard_detail

class Clipboard {
 public:
  // Empties the clipboard.
  void clear();
  // Places the text (UTF-8) on the clipboard, replacing what was there. With
  // a keeper it returns once the keeper owns the selection, or after at most
  // about two seconds when it does not.
  void setText(std::string_view utf8);
  // Called by the end of the run once the windows are closed. When this
  // process itself holds the text on Wayland, it returns once the compositor
  // has its own copy (waiting at most about a second for it to read the
  // text), or else waits (blocked in Qt's event handling) until another
  // program replaces the text; everywhere else it returns at once.
  void serveUntilReplaced();

 private:
  enum class Backend { kUnknown, kNone, kX11, kWayland, kPlain };
  Backend backend();
  bool handOver(std::string_view utf8, clipboard_detail::KeeperFor display);

  Backend backend_ = Backend::kUnknown;
  bool placedWithQt_ = false;
  CompositorCopy compositorCopy_;  // Wayland without a keeper
};

// The parts of the hand-over that work without a display.
namespace clipboard_detail {

// The keeper executables to try, best first, for a program whose executable
// is `exePath`: ../libexec/zorvane (as installed), the program's own
// directory, and, for programs inside this build tree, where it was built.
std::vector<std::string> keeperCandidates(const std::string& exePath,
                                          KeeperFor display = KeeperFor::kX11);

// Starts the keeper (no shell, no arguments, standard streams on /dev/null,
// no other inherited descriptors, its own session), writes the text to it on
// a pipe and waits at most `bound` for it to report that it owns the
// selection. True when it did. The process started is reaped before this
// returns: the real keeper has by then left it for a detached continuation;
// one still running has hung and is killed. A keeper that becomes ready too
// late finds nobody waiting and leaves. Nothing is reported either way.
bool handOverToKeeper(const std::string& keeperPath, std::string_view utf8,
                      std::chrono::milliseconds bound);

}  // namespace clipboard_detail
}  // namespace desktop
