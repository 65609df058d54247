// SPDX-License-Identifier: MIT
#include "linux/clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "build_config.h"
#include "clipboard_keeper/handover.h"
#include "linux/logging.h"
#include "linux/program_path.h"
#include "linux/resident_memory.h"
#include "linux/x11_connection.h"

extern char** environ;

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// How long setText waits for the keeper to own the selection.
constexpr std::chrono::milliseconds kKeeperBound{2000};
// How long the end of the run waits for a compositor that keeps the
// clipboard itself to read the text (it reads as soon as the text is set).
constexpr std::chrono::milliseconds kCompositorReadBound{1000};

int msLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Closes a descriptor once, when the owner goes.
class Fd {
 public:
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A close-on-exec pipe whose ends are numbered 10 or above, so that the
// child's dup2 onto descriptors 3 and 4 never finds them there already.
bool highPipe(Fd& readEnd, Fd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.reset(::fcntl(fds[0], F_DUPFD_CLOEXEC, 10));
  writeEnd.reset(::fcntl(fds[1], F_DUPFD_CLOEXEC, 10));
  ::close(fds[0]);
  ::close(fds[1]);
  return readEnd.get() >= 0 && writeEnd.get() >= 0;
}

// SIGPIPE blocked on this thread while we write to a pipe whose reader may
// be gone; a SIGPIPE raised meanwhile is taken off again before unblocking.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipeSet_);
    sigaddset(&pipeSet_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet_, &old_);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;
  ~SigpipeGuard() {
    if (!wasPending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec zero{};
        sigtimedwait(&pipeSet_, nullptr, &zero);
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipeSet_;
  sigset_t old_;
  bool wasPending_ = false;
};

bool writeAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      const int left = msLeft(deadline);
      if (left == 0 || ::poll(&p, 1, left) <= 0 || (p.revents & (POLLERR | POLLHUP))) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Waits until the deadline for the keeper's ready byte: taken, or ended
// without it (end of file, another byte), or too slow.
clipboard_detail::HandOver awaitReady(int fd, Clock::time_point deadline) {
  using clipboard_detail::HandOver;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, msLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return HandOver::kTooSlow;
    if (r < 0) return HandOver::kEndedWithoutIt;
    char byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 && byte == clipboard_keeper::kReadyByte ? HandOver::kTaken
                                                          : HandOver::kEndedWithoutIt;
  }
}

// Whether the CLIPBOARD selection's owner is a window of this process's own
// X connection (Qt's clipboard window): the server tells, not Qt, which
// believes it owns the selection even when the server refused it.
bool x11SelectionIsOurs() {
  xcb_connection_t* c = qtX11Connection();
  const xcb_atom_t atom = c ? x11Atom(c, "CLIPBOARD") : XCB_NONE;
  if (atom == XCB_NONE) return false;
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr), &std::free);
  const xcb_setup_t* setup = xcb_get_setup(c);
  return owner && owner->owner != XCB_NONE &&
         (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

// Empties the CLIPBOARD selection on the program's own X connection, whoever
// owns it, and waits until the server has done it.
void clearX11Selection() {
  xcb_connection_t* c = qtX11Connection();
  const xcb_atom_t atom = c ? x11Atom(c, "CLIPBOARD") : XCB_NONE;
  if (atom == XCB_NONE) return;
  xcb_set_selection_owner(c, XCB_NONE, atom, XCB_CURRENT_TIME);
  std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr));
}

}  // namespace

namespace clipboard_detail {

const char* describe(HandOver result) {
  switch (result) {
    case HandOver::kTaken: return "it took the text";
    case HandOver::kNotStarted: return "it could not be started";
    case HandOver::kTextNotTaken: return "it stopped reading the text";
    case HandOver::kEndedWithoutIt: return "it ended without taking the clipboard";
    case HandOver::kTooSlow: return "it did not take the clipboard in time";
  }
  return "";
}

std::vector<std::string> keeperCandidates(const std::string& exePath, KeeperFor display) {
  std::vector<std::string> list;
  const auto slash = exePath.rfind('/');
  if (slash == std::string::npos) return list;
  const std::string dir = exePath.substr(0, slash + 1);
  const bool wayland = display == KeeperFor::kWayland;
  const std::string name = wayland ? ZORVANE_WAYLAND_KEEPER_NAME : ZORVANE_KEEPER_NAME;
  list.push_back(dir + ZORVANE_KEEPER_RELDIR "/" + name);
  list.push_back(dir + name);
  const std::string_view buildTree = ZORVANE_BUILD_TREE "/";
  if (exePath.compare(0, buildTree.size(), buildTree) == 0) {
    list.push_back(wayland ? ZORVANE_WAYLAND_KEEPER_BUILD_PATH : ZORVANE_KEEPER_BUILD_PATH);
  }
  return list;
}

HandOver handOverToKeeper(const std::string& keeperPath, std::string_view utf8,
                          std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  if (utf8.size() > clipboard_keeper::kMaxTextSize) return HandOver::kNotStarted;

  Fd textRead, textWrite, readyRead, readyWrite;
  if (!highPipe(textRead, textWrite) || !highPipe(readyRead, readyWrite)) {
    return HandOver::kNotStarted;
  }
  if (::fcntl(textWrite.get(), F_SETFL, O_NONBLOCK) != 0) return HandOver::kNotStarted;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, textRead.get(), clipboard_keeper::kTextFd);
  posix_spawn_file_actions_adddup2(&actions, readyWrite.get(), clipboard_keeper::kReadyFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, clipboard_keeper::kReadyFd + 1);
  // Its own session, no signal blocked, every signal at its default.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string name = keeperPath.substr(keeperPath.rfind('/') + 1);
  char* argv[] = {name.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, keeperPath.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  textRead.reset();
  readyWrite.reset();
  if (spawned != 0) return HandOver::kNotStarted;

  bool written = false;
  {
    SigpipeGuard guard;
    const auto header = clipboard_keeper::encodeHeader(utf8.size());
    written = writeAll(textWrite.get(), std::string_view(header.data(), header.size()), deadline) &&
              writeAll(textWrite.get(), utf8, deadline);
  }
  textWrite.reset();
  HandOver result = HandOver::kTooSlow;
  if (written) {
    result = awaitReady(readyRead.get(), deadline);
  } else if (msLeft(deadline) > 0) {
    result = HandOver::kTextNotTaken;
  }
  // Closing our end tells a keeper that comes later that nobody waits: it
  // then leaves without taking the selection.
  readyRead.reset();

  // The process we started leaves at once when it is the real keeper (its
  // continuation is not our child); one that is still there has hung.
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  return result;
}

}  // namespace clipboard_detail

Clipboard::Backend Clipboard::backend() {
  if (backend_ != Backend::kUnknown) return backend_;
  if (!qGuiApp) return backend_ = Backend::kNone;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) return backend_ = Backend::kX11;
  if (platform.startsWith(QLatin1String("wayland"))) return backend_ = Backend::kWayland;
  return backend_ = Backend::kPlain;
}

// The first keeper found is the one; a failing one is passed over.
bool Clipboard::handOver(std::string_view utf8, clipboard_detail::KeeperFor display) {
  for (const std::string& keeper :
       clipboard_detail::keeperCandidates(ownExecutablePath(), display)) {
    if (::access(keeper.c_str(), X_OK) != 0) continue;
    const auto result = clipboard_detail::handOverToKeeper(keeper, utf8, kKeeperBound);
    if (result == clipboard_detail::HandOver::kTaken) {
      qCInfo(logClipboard, "%s holds the clipboard (%zu bytes)", keeper.c_str(), utf8.size());
      return true;
    }
    qCInfo(logClipboard, "%s did not take the clipboard (%zu bytes): %s", keeper.c_str(),
           utf8.size(), clipboard_detail::describe(result));
    return false;
  }
  qCInfo(logClipboard, "no clipboard keeper found");
  return false;
}

void Clipboard::clearX11() {
  // What this process placed goes at once; another program's text stays
  // until setText has the new text safe (Qt's own clear would take it away
  // at once, after asking its owner for its targets).
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->ownsClipboard()) clipboard->clear();
  x11TextRequests_.remove();
  placedWithQt_ = false;
  foreignClearDue_ = true;
}

void Clipboard::setTextX11(std::string_view utf8) {
  // This process takes the selection with the text first: from here on the
  // text is pasteable, whatever becomes of the keeper, which then takes the
  // selection over from us. Qt's answers go right for every target offered.
  x11TextRequests_.install(utf8);
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  foreignClearDue_ = false;
  placedWithQt_ = x11SelectionIsOurs();
  if (!placedWithQt_) qCInfo(logClipboard, "the X server did not give this process the clipboard");
  if (handOver(utf8, clipboard_detail::KeeperFor::kX11)) {
    placedWithQt_ = false;
  } else if (placedWithQt_) {
    qCInfo(logClipboard, "this process keeps the clipboard until it is replaced");
  } else {
    qCInfo(logClipboard, "nothing was placed");
  }
}

void Clipboard::clear() {
  switch (backend()) {
    case Backend::kX11: clearX11(); break;
    case Backend::kWayland:
    case Backend::kPlain:
      QGuiApplication::clipboard()->clear();
      compositorCopy_.forget();
      placedWithQt_ = false;
      break;
    case Backend::kNone:
    case Backend::kUnknown: break;
  }
}

void Clipboard::setText(std::string_view utf8) {
  switch (backend()) {
    case Backend::kX11: setTextX11(utf8); break;
    case Backend::kWayland:
      // A compositor without data control (GNOME) makes the keeper give up
      // at once; then this process keeps the text itself.
      if (handOver(utf8, clipboard_detail::KeeperFor::kWayland)) {
        placedWithQt_ = false;
        break;
      }
      qCInfo(logClipboard, "no keeper; the text is placed from this process");
      compositorCopy_.place(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
      placedWithQt_ = true;
      break;
    case Backend::kPlain:
      QGuiApplication::clipboard()->setText(
          QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
      placedWithQt_ = true;
      break;
    case Backend::kNone:
    case Backend::kUnknown: break;
  }
}

void Clipboard::serveUntilReplaced() {
  if (backend() == Backend::kX11 && foreignClearDue_) {
    clearX11Selection();  // cleared, and nothing placed after
    foreignClearDue_ = false;
  }
  const bool servesItself = backend() == Backend::kWayland || backend() == Backend::kX11;
  if (!servesItself || !placedWithQt_) return;
  if (backend() == Backend::kWayland) {
    if (compositorCopy_.awaitCopy(kCompositorReadBound)) {
      qCInfo(logClipboard, "the compositor keeps the clipboard");
      placedWithQt_ = false;
      return;
    }
    qCInfo(logClipboard, "this process keeps the clipboard until it is replaced");
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Windowless from here on, possibly for hours: what the closing windows
  // freed is handled first, then what can be is given back.
  QCoreApplication::processEvents();
  releaseResidentPages();
  // Each pass blocks until Qt has something to handle; the clipboard's
  // change (another program copied, or the compositor cancelled our offer)
  // is what ends the wait.
  while (clipboard->ownsClipboard()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  placedWithQt_ = false;
}

}  // namespace desktop
