// SPDX-License-Identifier: MIT
// What both watchers (X11: watch.cpp, Wayland: wayland_watch.cpp) do with
// processes: clocks, /proc, starting the program, reporting, failing.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline std::vector<pid_t> childrenOf(pid_t parent);

// Ends every child, those that come to us as their parents end included
// (we are their subreaper), for at most about a second.
inline void endChildren() {
  for (int round = 0; round < 50; ++round) {
    const auto children = childrenOf(::getpid());
    if (children.empty()) return;
    for (pid_t child : children) ::kill(child, SIGKILL);
    ::usleep(20'000);
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
}

// A failure ends the run, and with it the program and its helpers.
[[noreturn]] inline void fail(const std::string& message) {
  std::fprintf(stderr, "error=%s\n", message.c_str());
  std::fflush(nullptr);
  endChildren();
  std::_Exit(1);
}

inline void report(const char* key, double value) { std::printf("%s=%.3f\n", key, value); }
inline void report(const char* key, long value) { std::printf("%s=%ld\n", key, value); }
inline void report(const char* key, const std::string& value) {
  std::printf("%s=%s\n", key, value.c_str());
}

// ---------------------------------------------------------------------------
// What /proc tells about a process.

inline std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline long statusKb(pid_t pid, const char* field) {
  const auto text = readFile("/proc/" + std::to_string(pid) + "/status");
  if (!text) return -1;
  const std::string key = std::string(field) + ":";
  const auto at = text->find(key);
  if (at == std::string::npos) return -1;
  return std::strtol(text->c_str() + at + key.size(), nullptr, 10);
}

// Nanoseconds on a processor, summed over the process's threads.
inline long long cpuNs(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return -1;
  long long total = 0;
  while (const dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (const auto s = readFile(dir + "/" + e->d_name + "/schedstat")) {
      total += std::strtoll(s->c_str(), nullptr, 10);
    }
  }
  ::closedir(d);
  return total;
}

// Fields of /proc/PID/stat after the command name (field 3 is index 0).
inline std::vector<std::string> statFields(pid_t pid) {
  std::vector<std::string> fields;
  const auto text = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (!text) return fields;
  const auto close = text->rfind(')');
  if (close == std::string::npos) return fields;
  std::istringstream rest(text->substr(close + 2));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// utime + stime in milliseconds.
inline double cpuTicksMs(pid_t pid) {
  const auto f = statFields(pid);
  if (f.size() < 13) return -1;
  const double ticks = std::stod(f[11]) + std::stod(f[12]);
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

inline std::string commOf(pid_t pid) {
  auto c = readFile("/proc/" + std::to_string(pid) + "/comm").value_or("");
  while (!c.empty() && (c.back() == '\n')) c.pop_back();
  return c;
}

// Our children by /proc (the subreaper's adopted ones included).
inline std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    const auto f = statFields(static_cast<pid_t>(pid));
    if (f.size() > 1 && std::stol(f[1]) == parent) out.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(d);
  return out;
}

// Writes the files a process has mapped (its executable, libraries, fonts,
// caches), one a line, so that a later cold start can drop them from the
// page cache.
inline void writeMappedFiles(pid_t pid, const std::string& out) {
  const auto maps = readFile("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) return;
  std::vector<std::string> files;
  std::istringstream lines(*maps);
  for (std::string line; std::getline(lines, line);) {
    const auto slash = line.find(" /");
    if (slash == std::string::npos) continue;
    std::string file = line.substr(slash + 1);
    if (file.size() > 10 && file.compare(file.size() - 10, 10, " (deleted)") == 0) continue;
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  std::ofstream o(out);
  for (const auto& f : files) o << f << '\n';
}

inline int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

inline pid_t spawn(const std::vector<std::string>& args, int stdoutFd) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) fail("cannot start " + args[0] + ": " + std::strerror(r));
  return pid;
}

// After a whole fragment: the text read back and the program's peak, then
// whatever serves the clipboard now (one of our children, as the subreaper of
// all the program started). Returns that process.
inline pid_t reportClipboardServer(std::string shown, long programMaxRssKb) {
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  report("clip_text", shown);
  report("main_maxrss_kb", programMaxRssKb);
  const auto children = childrenOf(::getpid());
  if (children.empty()) fail("nothing serves the clipboard after the program's end");
  pid_t keeper = children.front();
  for (pid_t child : children) {
    if (commOf(child).rfind("zorvane-clip", 0) == 0) keeper = child;
  }
  report("keeper_comm", commOf(keeper));
  report("keeper_hwm_kb", statusKb(keeper, "VmHWM"));
  report("keeper_rss_kb", statusKb(keeper, "VmRSS"));
  return keeper;
}

}  // namespace bench
