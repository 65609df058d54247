// SPDX-License-Identifier: MIT
// zorvane-bench-wayland-watch: starts one program as a Wayland client and
// times it from the protocol itself.
//
//   zorvane-bench-wayland-watch [options] -- PROGRAM [ARGUMENT...]
//
// The watcher puts a small proxy between the program and the compositor: it
// listens on a socket of its own in XDG_RUNTIME_DIR, starts the program with
// WAYLAND_DISPLAY naming it (posix_spawn, timestamps on CLOCK_MONOTONIC) and
// passes every message and file descriptor through unchanged, reading on
// the way what it needs: the objects the program creates (surfaces, xdg
// toplevels, shared-memory buffers, the keyboard), the toplevels' titles,
// ack_configure, attach, damage and commit, and the keyboard's key events the
// compositor sends. The program's window is the first toplevel whose title is
// --title (when given). Reported, one key=value a line, as the X11 watcher
// does (watch.cpp):
//
//   map_ms      exec → the program's first ack_configure of that toplevel
//               (the compositor has configured it and the program takes it)
//   damage_ms   exec → its first commit with a buffer after that
//   frame_ms    exec → the commit at which the damage since the ack covers
//               the whole buffer: the first complete frame
//   hwm_kb, maxrss_kb, idle_cpu_ms, idle_ticks_ms as on X11; idle_repaints
//               counts the window's commits while it sits still.
//
// --maps FILE writes the files the program has mapped, one a line.
//
// --workflow TEXT drives the program through one whole fragment by keyboard
// with wtype: Tab and Space (the first mode button), TEXT and Return in the
// prompt, Escape in the colour dialog, Shift+Tab and Return (the OK button),
// then Return on the completion box. Each step is timed from the key event
// the compositor delivered to the program. From the last key it reports
// key_exit_ms, key_clip_ms (wl-paste, asked again until it answers with
// TEXT), keeper_hwm_kb of what serves the clipboard afterwards (this watcher
// is the subreaper of what the program leaves), then copies something of
// its own with wl-copy and reports keeper_left_ms.
//
// Every wait is bounded by --timeout; a wait that runs out ends the watcher
// with status 1 and an error= line on standard error.
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "options.h"
#include "process.h"

namespace {

using namespace bench;

// ---------------------------------------------------------------------------
// What the proxy reads of the protocol.

enum class Kind {
  kDisplay,
  kRegistry,
  kCompositor,
  kSurface,
  kWmBase,
  kXdgSurface,
  kToplevel,
  kShm,
  kPool,
  kBuffer,
  kSeat,
  kKeyboard
};

struct Surface {
  std::int32_t scale = 1;
  bool bufferPending = false;  // an attach since the last commit
  std::uint32_t buffer = 0;    // the buffer pending or last committed
  // Damage since the last commit: x, y, width, height, and 1 when given in
  // buffer coordinates (damage_buffer), 0 in surface ones (damage).
  std::vector<std::array<std::int32_t, 5>> damage;
};

struct Toplevel {
  std::uint32_t xdgSurface = 0;
  std::uint32_t surface = 0;
  std::string title;
  bool ours = false;
  bool gone = false;
  double mapMs = -1, damageMs = -1, frameMs = -1;
  long commits = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> covered;
  long coveredPixels = 0;
};

struct BufferSize {
  int width = 0, height = 0;
};

// One client's connection: the two sockets and what has been read of it.
class Connection {
 public:
  Connection(int client, int server, bool traced)
      : client_(client), server_(server), traced_(traced) {
    objects_[1] = Kind::kDisplay;
  }
  ~Connection() { close(); }
  // Once either side has gone: the sockets are closed, what was read stays.
  void close() {
    if (client_ >= 0) ::close(client_);
    if (server_ >= 0) ::close(server_);
    client_ = server_ = -1;
  }
  bool open() const { return client_ >= 0; }
  int client() const { return client_; }
  int server() const { return server_; }
  bool traced() const { return traced_; }

  // Passes what has come from one side to the other; false once either
  // side has closed.
  bool pass(bool fromClient);

  std::vector<Toplevel>& toplevels() { return toplevels_; }
  double lastKeyMs() const { return lastKeyMs_; }
  double firstKeyPressSince(double t) const {
    for (double k : keyPresses_) {
      if (k >= t) return k;
    }
    return -1;
  }
  bool keyboardFocused() const { return keyboardFocus_; }
  void setTitle(std::string title) { title_ = std::move(title); }

 private:
  void request(std::uint32_t id, std::uint16_t opcode, const std::uint32_t* args, std::size_t n);
  void event(std::uint32_t id, std::uint16_t opcode, const std::uint32_t* args, std::size_t n);
  void parse(std::string& stream, bool fromClient);
  Toplevel* toplevelOfXdg(std::uint32_t xdg);
  Toplevel* toplevelOfSurface(std::uint32_t surface);
  void commit(std::uint32_t surfaceId);

  int client_, server_;
  bool traced_;
  std::string fromClient_, fromServer_;
  std::map<std::uint32_t, Kind> objects_;
  std::map<std::uint32_t, Surface> surfaces_;
  std::map<std::uint32_t, std::uint32_t> xdgSurfaceOf_;  // xdg_surface → wl_surface
  std::map<std::uint32_t, BufferSize> buffers_;
  std::vector<Toplevel> toplevels_;
  std::map<std::uint32_t, std::size_t> toplevelIndex_;  // xdg_toplevel id → index
  std::string title_;
  double lastKeyMs_ = -1;
  std::vector<double> keyPresses_;
  bool keyboardFocus_ = false;
};

std::string stringArg(const std::uint32_t* args, std::size_t n, std::size_t& at) {
  if (at >= n) return {};
  const std::uint32_t length = args[at++];
  const std::size_t words = (length + 3) / 4;
  if (length == 0 || at + words > n) return {};
  std::string s(reinterpret_cast<const char*>(args + at), length - 1);
  at += words;
  return s;
}

Toplevel* Connection::toplevelOfXdg(std::uint32_t xdg) {
  for (auto& t : toplevels_) {
    if (t.xdgSurface == xdg && !t.gone) return &t;
  }
  return nullptr;
}

Toplevel* Connection::toplevelOfSurface(std::uint32_t surface) {
  for (auto& t : toplevels_) {
    if (t.surface == surface && !t.gone) return &t;
  }
  return nullptr;
}

void Connection::commit(std::uint32_t surfaceId) {
  const double at = nowMs();
  Surface& s = surfaces_[surfaceId];
  Toplevel* t = toplevelOfSurface(surfaceId);
  const bool withBuffer = s.bufferPending && s.buffer != 0;
  s.bufferPending = false;
  if (!t || t->mapMs < 0) {
    s.damage.clear();
    return;
  }
  ++t->commits;
  if (withBuffer && t->damageMs < 0) t->damageMs = at;
  if (t->frameMs < 0 && s.buffer != 0) {
    const auto size = buffers_.find(s.buffer);
    if (size != buffers_.end()) {
      if (size->second.width != t->width || size->second.height != t->height) {
        t->width = size->second.width;
        t->height = size->second.height;
        t->covered.assign(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height),
                          0);
        t->coveredPixels = 0;
      }
      for (const auto& d : s.damage) {
        // d[4]: 1 for buffer coordinates, 0 for surface coordinates.
        const int k = d[4] ? 1 : std::max(1, s.scale);
        const long long x0 = std::max<long long>(0, static_cast<long long>(d[0]) * k);
        const long long y0 = std::max<long long>(0, static_cast<long long>(d[1]) * k);
        const long long x1 =
            std::min<long long>(t->width, (static_cast<long long>(d[0]) + d[2]) * k);
        const long long y1 =
            std::min<long long>(t->height, (static_cast<long long>(d[1]) + d[3]) * k);
        for (long long y = y0; y < y1; ++y) {
          std::uint8_t* row = t->covered.data() + y * t->width;
          for (long long x = x0; x < x1; ++x) {
            if (!row[x]) {
              row[x] = 1;
              ++t->coveredPixels;
            }
          }
        }
      }
      if (t->width > 0 && t->coveredPixels == static_cast<long>(t->width) * t->height) {
        t->frameMs = at;
      }
    } else if (withBuffer) {
      t->frameMs = at;  // a buffer not from shared memory: taken as whole
    }
  }
  s.damage.clear();
}

void Connection::request(std::uint32_t id, std::uint16_t op, const std::uint32_t* a,
                         std::size_t n) {
  const auto it = objects_.find(id);
  if (it == objects_.end()) return;
  const auto arg = [&](std::size_t i) { return i < n ? a[i] : 0u; };
  switch (it->second) {
    case Kind::kDisplay:
      if (op == 1) objects_[arg(0)] = Kind::kRegistry;  // get_registry
      break;
    case Kind::kRegistry:
      if (op == 0) {  // bind(name, interface, version, id)
        std::size_t at = 1;
        const std::string iface = stringArg(a, n, at);
        const std::uint32_t newId = at + 1 < n ? a[at + 1] : 0;
        if (iface == "wl_compositor") objects_[newId] = Kind::kCompositor;
        if (iface == "xdg_wm_base") objects_[newId] = Kind::kWmBase;
        if (iface == "wl_shm") objects_[newId] = Kind::kShm;
        if (iface == "wl_seat") objects_[newId] = Kind::kSeat;
      }
      break;
    case Kind::kCompositor:
      if (op == 0) {
        objects_[arg(0)] = Kind::kSurface;
        surfaces_[arg(0)] = Surface{};
      }
      break;
    case Kind::kWmBase:
      if (op == 2) {  // get_xdg_surface(id, surface)
        objects_[arg(0)] = Kind::kXdgSurface;
        xdgSurfaceOf_[arg(0)] = arg(1);
      }
      break;
    case Kind::kXdgSurface:
      if (op == 1) {  // get_toplevel(id)
        objects_[arg(0)] = Kind::kToplevel;
        Toplevel t;
        t.xdgSurface = id;
        t.surface = xdgSurfaceOf_[id];
        toplevelIndex_[arg(0)] = toplevels_.size();
        toplevels_.push_back(std::move(t));
      } else if (op == 4) {  // ack_configure
        if (Toplevel* t = toplevelOfXdg(id); t && t->mapMs < 0) {
          if (!t->ours) {
            const bool first = std::none_of(toplevels_.begin(), toplevels_.end(),
                                            [](const Toplevel& o) { return o.ours; });
            t->ours = !first || title_.empty() || t->title == title_;
          }
          if (t->ours) t->mapMs = nowMs();
        }
      }
      break;
    case Kind::kToplevel: {
      const auto index = toplevelIndex_.find(id);
      if (index == toplevelIndex_.end()) break;
      Toplevel& t = toplevels_[index->second];
      if (op == 0) t.gone = true;  // destroy
      if (op == 2) {               // set_title
        std::size_t at = 0;
        t.title = stringArg(a, n, at);
      }
      break;
    }
    case Kind::kSurface: {
      Surface& s = surfaces_[id];
      if (op == 1) {  // attach(buffer, x, y)
        s.buffer = arg(0);
        s.bufferPending = true;
      } else if (op == 2 || op == 9) {  // damage, damage_buffer
        s.damage.push_back({static_cast<std::int32_t>(arg(0)), static_cast<std::int32_t>(arg(1)),
                            static_cast<std::int32_t>(arg(2)), static_cast<std::int32_t>(arg(3)),
                            op == 9 ? 1 : 0});
      } else if (op == 6) {
        commit(id);
      } else if (op == 8) {
        s.scale = static_cast<std::int32_t>(arg(0));
      } else if (op == 0) {
        surfaces_.erase(id);
      }
      break;
    }
    case Kind::kShm:
      if (op == 0) objects_[arg(0)] = Kind::kPool;
      break;
    case Kind::kPool:
      if (op == 0) {  // create_buffer(id, offset, width, height, stride, format)
        objects_[arg(0)] = Kind::kBuffer;
        buffers_[arg(0)] = BufferSize{static_cast<int>(arg(2)), static_cast<int>(arg(3))};
      }
      break;
    case Kind::kSeat:
      if (op == 1) objects_[arg(0)] = Kind::kKeyboard;  // get_keyboard
      break;
    default: break;
  }
}

void Connection::event(std::uint32_t id, std::uint16_t op, const std::uint32_t* a, std::size_t n) {
  const auto it = objects_.find(id);
  if (it == objects_.end()) return;
  if (it->second == Kind::kDisplay && op == 1 && n >= 1) {  // delete_id
    objects_.erase(a[0]);
    buffers_.erase(a[0]);
    toplevelIndex_.erase(a[0]);
  } else if (it->second == Kind::kKeyboard) {
    if (op == 1) keyboardFocus_ = true;   // enter
    if (op == 2) keyboardFocus_ = false;  // leave
    if (op == 3 && n >= 4) {              // key(serial, time, key, state)
      lastKeyMs_ = nowMs();
      if (a[3] == 1) keyPresses_.push_back(lastKeyMs_);
    }
  }
}

void Connection::parse(std::string& stream, bool fromClient) {
  std::size_t at = 0;
  while (stream.size() - at >= 8) {
    std::uint32_t header[2];
    std::memcpy(header, stream.data() + at, 8);
    const std::size_t size = header[1] >> 16;
    if (size < 8) {
      stream.clear();  // not a message we can follow: stop reading this side
      return;
    }
    if (stream.size() - at < size) break;
    std::vector<std::uint32_t> args((size - 8) / 4);
    if (!args.empty()) std::memcpy(args.data(), stream.data() + at + 8, args.size() * 4);
    const auto opcode = static_cast<std::uint16_t>(header[1] & 0xFFFF);
    if (fromClient) {
      request(header[0], opcode, args.data(), args.size());
    } else {
      event(header[0], opcode, args.data(), args.size());
    }
    at += size;
  }
  stream.erase(0, at);
}

bool Connection::pass(bool fromClient) {
  const int from = fromClient ? client_ : server_;
  const int to = fromClient ? server_ : client_;
  char data[65536];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 28)];
  iovec iov{data, sizeof data};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  const ssize_t n = ::recvmsg(from, &msg, MSG_CMSG_CLOEXEC);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  std::vector<int> fds;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
      const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      const int* p = reinterpret_cast<const int*>(CMSG_DATA(c));
      fds.insert(fds.end(), p, p + count);
    }
  }
  if (traced_) {
    std::string& stream = fromClient ? fromClient_ : fromServer_;
    stream.append(data, static_cast<std::size_t>(n));
    parse(stream, fromClient);
  }
  msghdr out{};
  iovec outIov{data, static_cast<std::size_t>(n)};
  out.msg_iov = &outIov;
  out.msg_iovlen = 1;
  alignas(cmsghdr) char outControl[CMSG_SPACE(sizeof(int) * 28)];
  if (!fds.empty()) {
    out.msg_control = outControl;
    out.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
    cmsghdr* c = CMSG_FIRSTHDR(&out);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
    std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
  }
  ssize_t sent = ::sendmsg(to, &out, MSG_NOSIGNAL);
  while (sent >= 0 && sent < n) {  // the rest without the descriptors
    const ssize_t more = ::send(to, data + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
    if (more <= 0) break;
    sent += more;
  }
  for (int fd : fds) ::close(fd);
  return sent == n;
}

// ---------------------------------------------------------------------------
// The proxy: one listening socket, a connection per client.

std::string socketPath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime) fail("XDG_RUNTIME_DIR is not set");
  return std::string(runtime) + "/" + name;
}

int connectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class Proxy {
 public:
  Proxy() {
    const char* real = std::getenv("WAYLAND_DISPLAY");
    compositor_ = socketPath(real && *real ? real : "wayland-0");
    name_ = "zorvane-bench-" + std::to_string(::getpid());
    path_ = socketPath(name_);
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    ::unlink(path_.c_str());
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 8) != 0) {
      fail("cannot listen on " + path_);
    }
  }
  ~Proxy() {
    connections_.clear();
    ::close(listen_);
    ::unlink(path_.c_str());
  }

  const std::string& name() const { return name_; }
  void setProgram(pid_t pid) { program_ = pid; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // The program's connection that carries its windows, once there (a
  // program may make others, a short look at the globals for one).
  Connection* program() {
    for (auto& c : connections_) {
      if (c->traced() && !c->toplevels().empty()) return c.get();
    }
    return nullptr;
  }

  void addPollFds(std::vector<pollfd>& fds) const {
    fds.push_back({listen_, POLLIN, 0});
    for (const auto& c : connections_) {
      if (!c->open()) continue;
      fds.push_back({c->client(), POLLIN, 0});
      fds.push_back({c->server(), POLLIN, 0});
    }
  }

  void handle(const std::vector<pollfd>& fds) {
    for (const pollfd& p : fds) {
      if (!p.revents) continue;
      if (p.fd == listen_) {
        accept();
        continue;
      }
      for (auto& c : connections_) {
        if (!c->open()) continue;
        const bool fromClient = c->client() == p.fd;
        if (!fromClient && c->server() != p.fd) continue;
        if (!c->pass(fromClient)) c->close();
        break;
      }
    }
  }

 private:
  void accept() {
    const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &len);
    const int server = connectTo(compositor_);
    if (server < 0) fail("cannot reach the compositor at " + compositor_);
    const bool traced = cred.pid == program_;
    connections_.push_back(std::make_unique<Connection>(client, server, traced));
    if (traced) connections_.back()->setTitle(title_);
  }

  std::string compositor_, name_, path_, title_;
  int listen_ = -1;
  pid_t program_ = -1;
  std::vector<std::unique_ptr<Connection>> connections_;
};

// ---------------------------------------------------------------------------
// A run.

class Run {
 public:
  Run(Proxy& proxy, double timeoutMs) : proxy_(proxy), timeoutMs_(timeoutMs) {}

  void start(const std::vector<std::string>& argv) {
    const char* real = std::getenv("WAYLAND_DISPLAY");
    realDisplay_ = real ? real : "";
    ::setenv("WAYLAND_DISPLAY", proxy_.name().c_str(), 1);
    execMs_ = nowMs();
    pid_ = spawn(argv, -1);
    ::setenv("WAYLAND_DISPLAY", realDisplay_.c_str(), 1);
    proxy_.setProgram(pid_);
    pidfd_ = pidfdOpen(pid_);
    if (pidfd_ < 0) fail("pidfd_open failed");
  }

  pid_t pid() const { return pid_; }
  double execMs() const { return execMs_; }
  bool exited() const { return exitMs_ >= 0; }
  double exitMs() const { return exitMs_; }
  long maxRssKb() const { return maxRssKb_; }

  void waitFor(const std::function<bool()>& done, const std::string& what, bool allowExit = false,
               double bound = -1) {
    const double deadline = nowMs() + (bound >= 0 ? bound : timeoutMs_);
    for (;;) {
      if (done()) return;
      if (exited() && !allowExit) fail("the program ended while waiting for " + what);
      const double left = deadline - nowMs();
      if (left <= 0) fail("timed out waiting for " + what);
      pollOnce(left);
    }
  }

  // One more descriptor whose readiness ends a poll (a pidfd).
  void alsoWakeOn(int fd) { extraFd_ = fd; }

  void idle(double ms) {
    const double until = nowMs() + ms;
    for (double left = ms; left > 0; left = until - nowMs()) pollOnce(left);
  }

  // Runs a helper (wtype, wl-copy) against the real compositor and waits
  // for it, while the proxy goes on passing messages.
  void tool(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv, -1);
    const int fd = pidfdOpen(pid);
    alsoWakeOn(fd);  // its end may be the only thing that happens
    waitFor(
        [&] {
          pollfd p{fd, POLLIN, 0};
          return ::poll(&p, 1, 0) == 1;
        },
        argv[0] + " to finish", true);
    alsoWakeOn(-1);
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(argv[0] + " failed");
  }

  // wl-paste until it answers with `expected` inside; the time it did.
  double readClipboardUntil(const std::string& expected, double bound) {
    const double deadline = nowMs() + bound;
    for (;;) {
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
      const pid_t pid =
          spawn({"wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"}, fds[1]);
      ::close(fds[1]);
      std::string out;
      for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        std::vector<pollfd> all{p};
        proxy_.addPollFds(all);
        if (::poll(all.data(), all.size(), 100) < 0 && errno != EINTR) fail("poll failed");
        proxy_.handle(std::vector<pollfd>(all.begin() + 1, all.end()));
        if (all[0].revents) {
          char buffer[4096];
          const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
          if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            continue;
          }
          break;
        }
        if (nowMs() > deadline) fail("timed out reading the clipboard");
        checkExit();
      }
      ::close(fds[0]);
      int status = 0;
      ::waitpid(pid, &status, 0);
      checkExit();
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
          out.find(expected) != std::string::npos) {
        clipText_ = out;
        return nowMs();
      }
      if (nowMs() > deadline) fail("timed out waiting for the clipboard to hold the text");
    }
  }
  const std::string& clipText() const { return clipText_; }

  void end() {
    if (!exited()) {
      ::kill(pid_, SIGTERM);
      waitFor([&] { return exited(); }, "the program to end after SIGTERM", true, 3000);
    }
  }

  ~Run() {
    if (pid_ > 0 && !exited()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    endChildren();
    if (pidfd_ >= 0) ::close(pidfd_);
  }

 private:
  void checkExit() {
    if (exited()) return;
    pollfd p{pidfd_, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1) onExit();
  }

  void pollOnce(double leftMs) {
    std::vector<pollfd> fds;
    fds.push_back({exited() ? -1 : pidfd_, POLLIN, 0});
    fds.push_back({extraFd_, POLLIN, 0});
    proxy_.addPollFds(fds);
    const int r = ::poll(fds.data(), fds.size(), std::max(1, static_cast<int>(leftMs)));
    if (r < 0 && errno != EINTR) fail("poll failed");
    if (r <= 0) return;
    if (fds[0].fd >= 0 && (fds[0].revents & POLLIN)) onExit();
    proxy_.handle(std::vector<pollfd>(fds.begin() + 2, fds.end()));
  }

  void onExit() {
    exitMs_ = nowMs();
    rusage usage{};
    int status = 0;
    ::wait4(pid_, &status, 0, &usage);
    maxRssKb_ = usage.ru_maxrss;
  }

  Proxy& proxy_;
  double timeoutMs_;
  std::string realDisplay_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int extraFd_ = -1;
  double execMs_ = 0, exitMs_ = -1;
  long maxRssKb_ = -1;
  std::string clipText_;
};

// Our toplevels in the order they were mapped.
std::vector<Toplevel*> mappedToplevels(Connection& c) {
  std::vector<Toplevel*> out;
  for (auto& t : c.toplevels()) {
    if (t.ours && t.mapMs >= 0) out.push_back(&t);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Toplevel* a, const Toplevel* b) { return a->mapMs < b->mapMs; });
  return out;
}

void workflow(Run& run, Connection& c, const std::string& text) {
  const auto nth = [&](std::size_t n) -> Toplevel* {
    auto list = mappedToplevels(c);
    return list.size() > n ? list[n] : nullptr;
  };
  const auto ready = [&](std::size_t n) {
    const Toplevel* t = nth(n);
    return t && !t->gone && t->frameMs >= 0;
  };
  const auto gone = [&](std::size_t n) {
    const Toplevel* t = nth(n);
    return t && t->gone;
  };
  const std::vector<std::string> wtype = {"wtype", "-s", "300"};
  const auto keys = [&](std::vector<std::string> args) {
    std::vector<std::string> all = wtype;
    all.insert(all.end(), args.begin(), args.end());
    run.tool(all);
    return c.lastKeyMs();
  };
  // A headless seat has no keyboard until wtype brings its virtual one; its
  // wait before typing lets the program bind it.

  double t = keys({"-k", "Tab", "-k", "space"});
  run.waitFor([&] { return ready(1); }, "the text prompt");
  report("click_prompt_ms", nth(1)->frameMs - t);
  t = keys({text, "-k", "Return"});
  run.waitFor([&] { return ready(2) && gone(1); }, "the colour dialog");
  report("enter_colour_ms", nth(2)->frameMs - t);
  keys({"-k", "Escape"});
  run.waitFor([&] { return gone(2); }, "the colour dialog to close");

  t = keys({"-M", "shift", "-k", "Tab", "-m", "shift", "-k", "Return"});
  run.waitFor([&] { return ready(3); }, "the completion box");
  report("ok_box_ms", nth(3)->frameMs - t);
  report("box_title", nth(3)->title);

  const double before = nowMs();
  keys({"-k", "Return"});
  const double key = c.firstKeyPressSince(before);
  run.waitFor([&] { return run.exited(); }, "the program to end", true);
  const double clipMs = run.readClipboardUntil(text, 5000);
  report("key_exit_ms", run.exitMs() - key);
  report("key_clip_ms", clipMs - key);
  const pid_t keeper = reportClipboardServer(run.clipText(), run.maxRssKb());

  const int fd = pidfdOpen(keeper);
  const double taken = nowMs();
  const pid_t copier = spawn({"wl-copy", "--foreground", "bench"}, -1);
  // The keeper's own connection runs through the proxy too: keep passing.
  run.alsoWakeOn(fd);
  run.waitFor(
      [&] {
        pollfd p{fd, POLLIN, 0};
        return fd < 0 || ::poll(&p, 1, 0) == 1;
      },
      "the keeper to leave", true, 3000);
  report("keeper_left_ms", nowMs() - taken);
  if (fd >= 0) ::close(fd);
  ::kill(copier, SIGTERM);
  ::waitpid(copier, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  ::signal(SIGPIPE, SIG_IGN);
  Proxy proxy;
  proxy.setTitle(o.title);
  Run run(proxy, o.timeoutMs);
  run.start(o.argv);
  report("pid", static_cast<long>(run.pid()));
  report("exec_clock_ms", run.execMs());

  const auto mainWindow = [&]() -> Toplevel* {
    Connection* c = proxy.program();
    if (!c) return nullptr;
    auto list = mappedToplevels(*c);
    return list.empty() ? nullptr : list.front();
  };
  run.waitFor([&] { return mainWindow() != nullptr; }, "the program's window to be configured");
  run.waitFor([&] { return mainWindow()->frameMs >= 0; }, "the first complete frame");
  const Toplevel& w = *mainWindow();
  report("map_ms", w.mapMs - run.execMs());
  report("damage_ms", w.damageMs - run.execMs());
  report("frame_ms", w.frameMs - run.execMs());
  report("window", std::to_string(w.width) + "x" + std::to_string(w.height));

  if (o.workflow) {
    workflow(run, *proxy.program(), *o.workflow);
    return 0;
  }

  run.idle(o.settleMs);
  if (o.idleSeconds > 0) {
    const long commitsBefore = mainWindow()->commits;
    const long long ns0 = cpuNs(run.pid());
    const double ticks0 = cpuTicksMs(run.pid());
    run.idle(o.idleSeconds * 1000);
    report("idle_cpu_ms", static_cast<double>(cpuNs(run.pid()) - ns0) / 1e6);
    report("idle_ticks_ms", cpuTicksMs(run.pid()) - ticks0);
    report("idle_repaints", mainWindow()->commits - commitsBefore);
  }
  report("hwm_kb", statusKb(run.pid(), "VmHWM"));
  if (!o.mapsFile.empty()) writeMappedFiles(run.pid(), o.mapsFile);
  run.end();
  report("maxrss_kb", run.maxRssKb());
  return 0;
}
