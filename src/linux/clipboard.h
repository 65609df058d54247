// SPDX-License-Identifier: MIT
// The program's clipboard: plain UTF-8 text that stays pasteable after the
// program has ended, until another program copies something.
//
//   X11 ("xcb")    setText first places the text with QClipboard, so that
//                  this process holds it, then hands it to
//                  zorvane-clipboard-keeper, a small detached process that
//                  takes the CLIPBOARD selection over and owns it until another
//                  program takes it; the program can end at once. When no
//                  keeper takes it (none installed, one that fails, one slower
//                  than the hand-over's bound) this process keeps serving the
//                  text, windowless, until it is replaced, as on GNOME below.
//                  Meanwhile it offers the targets x11_text_requests.h keeps.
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
// A clipboard that cannot be had (no display) is passed over silently. What
// the hand-over did, and why a keeper did not take the text, is told in the
// log category zorvane.clipboard.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "linux/compositor_copy.h"
#include "linux/x11_text_requests.h"

namespace desktop {
namespace clipboard_detail {
// Which keeper: for X11 or for Wayland.
enum class KeeperFor { kX11, kWayland };
}  // namespace clipboard_detail

class Clipboard {
 public:
  // Empties the clipboard. On X11 another program's text is given up only
  // when the next setText has its own text safe, or at the end of the run
  // when nothing was placed: a text that then cannot be kept never leaves
  // the clipboard empty.
  void clear();
  // Places the text (UTF-8) on the clipboard, replacing what was there. With
  // a keeper it returns once the keeper owns the selection, or after at most
  // about two seconds when it does not.
  void setText(std::string_view utf8);
  // Called by the end of the run once the windows are closed. When this
  // process itself holds the text (on Wayland without a keeper that took it,
  // or on X11 when no keeper took it), it waits (blocked in Qt's event
  // handling) until another program replaces it; everywhere else it returns
  // at once. On Wayland it first returns as soon as the compositor has a copy
  // of its own (waiting at most about a second for it to read the text).
  void serveUntilReplaced();

 private:
  enum class Backend { kUnknown, kNone, kX11, kWayland, kPlain };
  Backend backend();
  bool handOver(std::string_view utf8, clipboard_detail::KeeperFor display);
  void clearX11();
  void setTextX11(std::string_view utf8);

  Backend backend_ = Backend::kUnknown;
  bool placedWithQt_ = false;
  // X11: another program's text that clear() left for the next setText to
  // replace; emptied at the end of the run if nothing replaced it.
  bool foreignClearDue_ = false;
  CompositorCopy compositorCopy_;    // Wayland without a keeper
  X11TextRequests x11TextRequests_;  // X11, while Qt holds the text
};

// The parts of the hand-over that work without a display.
namespace clipboard_detail {

// The keeper executables to try, best first, for a program whose executable
// is `exePath`: ../libexec/zorvane (as installed), the program's own
// directory, and, for programs inside this build tree, where it was built.
std::vector<std::string> keeperCandidates(const std::string& exePath,
                                          KeeperFor display = KeeperFor::kX11);

// What became of a hand-over.
enum class HandOver {
  kTaken,           // the keeper owns the selection
  kNotStarted,      // the keeper could not be started
  kTextNotTaken,    // it stopped reading the text before the end
  kEndedWithoutIt,  // it ended, or answered something else, without taking it
  kTooSlow,         // it did not take it within the bound
};
// The reason, for the log.
const char* describe(HandOver result);

// Starts the keeper (no shell, no arguments, standard streams on /dev/null,
// no other inherited descriptors, its own session), writes the text to it on
// a pipe and waits at most `bound` for it to report that it owns the
// selection. The process started is reaped before this returns: the real
// keeper has by then left it for a detached continuation; one still running
// has hung and is killed. A keeper that comes too late finds nobody waiting
// and leaves without touching the clipboard.
HandOver handOverToKeeper(const std::string& keeperPath, std::string_view utf8,
                          std::chrono::milliseconds bound);

}  // namespace clipboard_detail
}  // namespace desktop
