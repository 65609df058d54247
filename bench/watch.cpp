// SPDX-License-Identifier: MIT
// zorvane-bench-watch: starts one program and times it from X events.
//
//   zorvane-bench-watch [options] -- PROGRAM [ARGUMENT...]
//
// The watcher starts the program itself (posix_spawn, timestamps on
// CLOCK_MONOTONIC) and follows every new top-level window: SubstructureNotify
// on the root shows its CreateNotify, and the watcher then selects
// StructureNotify on the window and puts a Damage object on it. The program's
// window is the first one mapped whose _NET_WM_PID is the program's process
// (and whose name is --title, when given). Reported, one key=value a line:
//
//   map_ms      exec → MapNotify of that window
//   damage_ms   exec → the first Damage on it after the map
//   frame_ms    exec → the moment the damage since the map covers the whole
//               window: the first complete frame
//   hwm_kb      VmHWM of the program just before it is ended, --settle-ms
//               (300) after the first frame
//   maxrss_kb   ru_maxrss from wait4, the same figure seen from outside
//
// --maps FILE writes the files the program has mapped, one a line (for the
// cold start).
//
// --idle S adds idle_cpu_ms (processor time of all the program's threads,
// from /proc/PID/task/*/schedstat, over S seconds of sitting still),
// idle_ticks_ms (utime+stime from /proc/PID/stat, 10 ms steps) and
// idle_repaints (Damage events in that time).
//
// --workflow TEXT drives the program through one whole fragment with XTEST
// input: a click on the first mode button, TEXT typed into the prompt and
// Enter, Escape in the colour dialog, a click on the OK button, then Enter on
// the completion box. From that key it reports key_exit_ms (the program's
// exit, seen on a pidfd) and key_clip_ms (an `xclip -o` started at the key,
// and again as long as it does not yet answer with TEXT inside the clipboard
// text, has returned it), then keeper_hwm_kb, the VmHWM of the process that
// serves the clipboard after the program (this watcher is the subreaper of
// everything the program starts, so that process becomes its child). The
// watcher then takes the clipboard itself, which lets that process leave.
//
// Every wait is bounded by --timeout; a wait that runs out ends the watcher
// with status 1 and an error= line on standard error. Whatever the program
// left running is ended before the watcher leaves.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "options.h"
#include "process.h"

namespace {

using namespace bench;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r) {
  return Reply<T>(r, &std::free);
}

// ---------------------------------------------------------------------------
// The X side.

struct Window {
  xcb_damage_damage_t damage = 0;
  bool mapped = false;
  bool ours = false;  // identified as a window of the program
  double mapMs = -1, damageMs = -1, frameMs = -1;
  int width = 0, height = 0;
  std::vector<std::uint8_t> covered;
  long coveredPixels = 0;
  long damageEvents = 0;
  std::string name;
};

class Watcher {
 public:
  Watcher() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) fail("cannot connect to the X display");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const auto* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) fail("the X server has no DAMAGE extension");
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(connection_,
                                             xcb_damage_query_version(connection_, 1, 1), nullptr));
    netWmPid_ = atom("_NET_WM_PID");
    netWmName_ = atom("_NET_WM_NAME");
    utf8_ = atom("UTF8_STRING");
    clipboard_ = atom("CLIPBOARD");
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~Watcher() { xcb_disconnect(connection_); }

  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t root() const { return root_; }
  int fd() const { return xcb_get_file_descriptor(connection_); }

  xcb_atom_t atom(const char* name) {
    auto r = reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return r ? r->atom : XCB_NONE;
  }

  void setProgram(pid_t pid) { program_ = pid; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // Windows of the program in the order they were mapped (one entry a map).
  const std::vector<xcb_window_t>& mapped() const { return mappedOrder_; }
  Window* window(xcb_window_t w) {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : &it->second;
  }
  xcb_window_t focus() const { return focus_; }

  void handle(xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == 0) return;  // an error about a window that went away meanwhile
    if (type == damageEvent_) {
      onDamage(*reinterpret_cast<xcb_damage_notify_event_t*>(event));
      return;
    }
    switch (type) {
      case XCB_CREATE_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
        if (e->parent == root_ && !e->override_redirect) track(e->window);
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (e->event == e->window) onMap(e->window);
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
        if (Window* w = window(e->window); w && e->event == e->window) w->mapped = false;
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        if (Window* w = window(e->window); w && e->event == e->window) w->mapped = false;
        break;
      }
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: refreshFocus(); break;
      default: break;
    }
  }

  // Reads every event that has come; true when any did.
  bool drain() {
    bool any = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
      handle(e);
      std::free(e);
      any = true;
    }
    if (xcb_connection_has_error(connection_)) fail("the X connection broke");
    return any;
  }

  // ---- input through XTEST
  void click(xcb_window_t w, int x, int y) {
    auto t = reply(xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, w, root_, static_cast<std::int16_t>(x),
                                  static_cast<std::int16_t>(y)),
        nullptr));
    if (!t) fail("cannot place the pointer on the window");
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, t->dst_x,
                        t->dst_y, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection_);
  }

  void key(std::uint32_t keysym) {
    const xcb_keycode_t code = keycodeOf(keysym);
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection_);
  }

  // Owns CLIPBOARD from a window of our own, so that its owner lets go.
  void takeClipboard() {
    const xcb_window_t w = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, w, clipboard_, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

 private:
  void track(xcb_window_t w) {
    Window& t = windows_[w];
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(connection_, w, XCB_CW_EVENT_MASK, &mask);
    t.damage = xcb_generate_id(connection_);
    xcb_damage_create(connection_, t.damage, w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection_);
  }

  std::string nameOf(xcb_window_t w) {
    auto r = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, w, netWmName_, utf8_, 0, 1024), nullptr));
    if (!r || xcb_get_property_value_length(r.get()) == 0) {
      r = reply(xcb_get_property_reply(
          connection_, xcb_get_property(connection_, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024),
          nullptr));
    }
    if (!r) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
  }

  long pidOf(xcb_window_t w) {
    auto r = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, w, netWmPid_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!r || xcb_get_property_value_length(r.get()) != 4) return -1;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  }

  void onMap(xcb_window_t id) {
    const double at = nowMs();
    Window* w = window(id);
    if (!w) return;
    w->mapped = true;
    if (!w->ours) {
      if (pidOf(id) != program_) return;
      w->name = nameOf(id);
      // The first window is the one with the title; dialogs come after it.
      if (mappedOrder_.empty() && !title_.empty() && w->name != title_) return;
      w->ours = true;
    }
    w->mapMs = at;
    w->damageMs = w->frameMs = -1;
    w->coveredPixels = 0;
    std::fill(w->covered.begin(), w->covered.end(), 0);
    mappedOrder_.push_back(id);
  }

  void onDamage(const xcb_damage_notify_event_t& e) {
    const double at = nowMs();
    Window* w = window(e.drawable);
    if (!w || !w->ours || !w->mapped) return;
    ++w->damageEvents;
    if (w->damageMs < 0) w->damageMs = at;
    if (w->frameMs >= 0) return;
    if (e.geometry.width != w->width || e.geometry.height != w->height) {
      w->width = e.geometry.width;
      w->height = e.geometry.height;
      w->covered.assign(static_cast<std::size_t>(w->width) * static_cast<std::size_t>(w->height),
                        0);
      w->coveredPixels = 0;
    }
    const int x0 = std::max(0, static_cast<int>(e.area.x));
    const int y0 = std::max(0, static_cast<int>(e.area.y));
    const int x1 = std::min(w->width, e.area.x + e.area.width);
    const int y1 = std::min(w->height, e.area.y + e.area.height);
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* row =
          w->covered.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w->width);
      for (int x = x0; x < x1; ++x) {
        if (!row[x]) {
          row[x] = 1;
          ++w->coveredPixels;
        }
      }
    }
    if (w->coveredPixels == static_cast<long>(w->width) * w->height) w->frameMs = at;
  }

  void refreshFocus() {
    auto r =
        reply(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    focus_ = r ? r->focus : XCB_NONE;
  }

  xcb_keycode_t keycodeOf(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto r = reply(xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!r) fail("cannot read the keyboard mapping");
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
    for (int i = 0; i < count; ++i) {
      if (syms[i * r->keysyms_per_keycode] == keysym) {
        return static_cast<xcb_keycode_t>(setup->min_keycode + i);
      }
    }
    fail("no key for keysym " + std::to_string(keysym));
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  std::uint8_t damageEvent_ = 0;
  xcb_atom_t netWmPid_ = 0, netWmName_ = 0, utf8_ = 0, clipboard_ = 0;
  pid_t program_ = -1;
  std::string title_;
  std::map<xcb_window_t, Window> windows_;
  std::vector<xcb_window_t> mappedOrder_;
  xcb_window_t focus_ = XCB_NONE;
};

// ---------------------------------------------------------------------------
// A run.

// An `xclip -o` in flight: started, read to its end, judged.
struct ClipReader {
  pid_t pid = -1;
  int fd = -1;
  std::string out;

  void start() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
    out.clear();
    pid = spawn({"xclip", "-o", "-selection", "clipboard"}, fds[1]);
    ::close(fds[1]);
    fd = fds[0];
  }
  // Reads what is there; true once xclip has ended (status in `ok`).
  bool read(bool& ok) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      return false;
    }
    if (n < 0 && errno == EINTR) return false;
    ::close(fd);
    fd = -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
  }
};

class Run {
 public:
  Run(Watcher& x, double timeoutMs) : x_(x), timeoutMs_(timeoutMs) {}

  void start(const std::vector<std::string>& argv) {
    execMs_ = nowMs();
    pid_ = spawn(argv, -1);
    x_.setProgram(pid_);
    pidfd_ = pidfdOpen(pid_);
    if (pidfd_ < 0) fail("pidfd_open failed");
  }

  pid_t pid() const { return pid_; }
  double execMs() const { return execMs_; }
  bool exited() const { return exitMs_ >= 0; }
  double exitMs() const { return exitMs_; }

  // Handles events until `done` holds; a deadline that passes is a failure
  // naming `what`. With `allowExit` false the program's end is one too.
  void waitFor(const std::function<bool()>& done, const std::string& what, bool allowExit = false,
               double bound = -1) {
    const double deadline = nowMs() + (bound >= 0 ? bound : timeoutMs_);
    for (;;) {
      x_.drain();
      if (done()) return;
      if (exited() && !allowExit) fail("the program ended while waiting for " + what);
      const double left = deadline - nowMs();
      if (left <= 0) fail("timed out waiting for " + what);
      pollOnce(left);
    }
  }

  // Handles events for `ms` milliseconds, whatever comes.
  void idle(double ms) {
    const double until = nowMs() + ms;
    for (double left = ms; left > 0; left = until - nowMs()) {
      x_.drain();
      pollOnce(left);
    }
    x_.drain();
  }

  ClipReader& clip() { return clip_; }
  bool clipDone() const { return clipOkMs_ >= 0; }
  const std::string& clipText() const { return clipText_; }
  double clipOkMs() const { return clipOkMs_; }
  void readClipboardUntil(const std::string& expected) {
    expected_ = expected;
    clipOkMs_ = -1;
    clip_.start();
  }

  // Ends the program (SIGTERM, then SIGKILL) and collects it.
  void end() {
    if (!exited()) {
      ::kill(pid_, SIGTERM);
      waitFor([&] { return exited(); }, "the program to end after SIGTERM", true, 3000);
    }
  }

  long maxRssKb() const { return maxRssKb_; }

  ~Run() {
    if (pid_ > 0 && !exited()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (clip_.pid > 0) {
      ::kill(clip_.pid, SIGKILL);
      ::waitpid(clip_.pid, nullptr, 0);
    }
    // What the program left behind has come to us; end it.
    endChildren();
    if (pidfd_ >= 0) ::close(pidfd_);
  }

 private:
  void pollOnce(double leftMs) {
    pollfd fds[3] = {{x_.fd(), POLLIN, 0}, {pidfd_, POLLIN, 0}, {clip_.fd, POLLIN, 0}};
    const nfds_t n = clip_.fd >= 0 ? 3 : 2;
    if (exited()) fds[1].fd = -1;
    const int r = ::poll(fds, n, std::max(1, static_cast<int>(leftMs)));
    if (r < 0 && errno != EINTR) fail("poll failed");
    if (r <= 0) return;
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) onExit();
    if (n == 3 && (fds[2].revents & (POLLIN | POLLHUP))) {
      bool ok = false;
      if (clip_.read(ok)) {
        if (ok && clip_.out.find(expected_) != std::string::npos) {
          clipOkMs_ = nowMs();
          clipText_ = clip_.out;
        } else {
          clip_.start();  // not yet there: ask again at once
        }
      }
    }
  }

  void onExit() {
    exitMs_ = nowMs();
    rusage usage{};
    int status = 0;
    ::wait4(pid_, &status, 0, &usage);
    maxRssKb_ = usage.ru_maxrss;
  }

  Watcher& x_;
  double timeoutMs_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  double execMs_ = 0, exitMs_ = -1;
  long maxRssKb_ = -1;
  ClipReader clip_;
  std::string expected_, clipText_;
  double clipOkMs_ = -1;
};

// Control centres in client coordinates: the first mode button and OK.
constexpr int kButton1X = 21 + 49, kButton1Y = 42 + 17;
constexpr int kButton6X = 357 + 49, kButton6Y = 364 + 17;
constexpr std::uint32_t kReturn = 0xff0d, kEscape = 0xff1b;

void workflow(Watcher& x, Run& run, xcb_window_t main, const std::string& text) {
  const auto nthReady = [&](std::size_t n) {
    if (x.mapped().size() <= n) return false;
    const xcb_window_t w = x.mapped()[n];
    const Window* d = x.window(w);
    return d && d->mapped && d->frameMs >= 0 && x.focus() == w;
  };
  const auto gone = [&](std::size_t n) {
    const Window* d = x.window(x.mapped()[n]);
    return !d || !d->mapped;
  };
  run.waitFor([&] { return x.focus() == main; }, "the main window to have the focus");

  double t = nowMs();
  x.click(main, kButton1X, kButton1Y);
  run.waitFor([&] { return nthReady(1); }, "the text prompt");
  report("click_prompt_ms", x.window(x.mapped()[1])->frameMs - t);
  for (char c : text) x.key(static_cast<std::uint32_t>(c));
  t = nowMs();
  x.key(kReturn);
  run.waitFor([&] { return nthReady(2) && gone(1); }, "the colour dialog");
  report("enter_colour_ms", x.window(x.mapped()[2])->frameMs - t);
  x.key(kEscape);
  run.waitFor([&] { return gone(2) && x.focus() == main; }, "the colour dialog to close");

  t = nowMs();
  x.click(main, kButton6X, kButton6Y);
  run.waitFor([&] { return nthReady(3); }, "the completion box");
  const Window* box = x.window(x.mapped()[3]);
  report("ok_box_ms", box->frameMs - t);
  report("box_title", box->name);

  const double key = nowMs();
  x.key(kReturn);
  run.readClipboardUntil(text);
  run.waitFor([&] { return run.exited() && run.clipDone(); },
              "the program to end and the clipboard to hold the text", true);
  report("key_exit_ms", run.exitMs() - key);
  report("key_clip_ms", run.clipOkMs() - key);
  const std::string shown = run.clipText();

  // Still there after the program has gone?
  run.readClipboardUntil(text);
  run.waitFor([&] { return run.clipDone(); }, "the clipboard after the program's end", true, 5000);
  const pid_t keeper = reportClipboardServer(shown, run.maxRssKb());

  const int fd = pidfdOpen(keeper);
  const double taken = nowMs();
  x.takeClipboard();
  pollfd p{fd, POLLIN, 0};
  const bool left = fd >= 0 && ::poll(&p, 1, 3000) == 1;
  report("keeper_left_ms", left ? nowMs() - taken : -1.0);
  if (fd >= 0) ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Watcher x;

  // Everything the program starts and leaves behind becomes our child.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  ::signal(SIGPIPE, SIG_IGN);
  x.setTitle(o.title);
  Run run(x, o.timeoutMs);
  run.start(o.argv);
  report("pid", static_cast<long>(run.pid()));
  report("exec_clock_ms", run.execMs());  // CLOCK_MONOTONIC, for lining up other traces

  run.waitFor([&] { return !x.mapped().empty(); }, "the program's window to be mapped");
  const xcb_window_t main = x.mapped().front();
  run.waitFor([&] { return x.window(main)->frameMs >= 0; }, "the first complete frame");
  const Window& w = *x.window(main);
  report("map_ms", w.mapMs - run.execMs());
  report("damage_ms", w.damageMs - run.execMs());
  report("frame_ms", w.frameMs - run.execMs());
  report("window", std::to_string(w.width) + "x" + std::to_string(w.height));

  if (o.workflow) {
    workflow(x, run, main, *o.workflow);
    return 0;
  }

  run.idle(o.settleMs);
  if (o.idleSeconds > 0) {
    const long repaintsBefore = x.window(main)->damageEvents;
    const long long ns0 = cpuNs(run.pid());
    const double ticks0 = cpuTicksMs(run.pid());
    run.idle(o.idleSeconds * 1000);
    const long long ns1 = cpuNs(run.pid());
    const double ticks1 = cpuTicksMs(run.pid());
    report("idle_cpu_ms", static_cast<double>(ns1 - ns0) / 1e6);
    report("idle_ticks_ms", ticks1 - ticks0);
    report("idle_repaints", x.window(main)->damageEvents - repaintsBefore);
    report("threads", static_cast<long>(statFields(run.pid()).size() > 17
                                            ? std::stol(statFields(run.pid())[17])
                                            : -1));
  }
  report("hwm_kb", statusKb(run.pid(), "VmHWM"));
  if (!o.mapsFile.empty()) writeMappedFiles(run.pid(), o.mapsFile);
  run.end();
  report("maxrss_kb", run.maxRssKb());
  return 0;
}
