// SPDX-License-Identifier: MIT
// OpenDocument's own rules, with the hand-over to the desktop replaced by a
// recording launcher: argument checks, the cut at the first NUL byte, the
// conversion of the address, the working directory, waiting, and the numbers
// the desktop's refusals take.
#include "linux/web_address.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "text/cp932.h"
#include "toolkit/runtime_error.h"

// Checks openDocumentWith without a desktop. Recorder supplies a launcher that stores each request
// and returns a preset outcome, so a test sees both what was made of the arguments and what
// becomes of the outcome's error number or process. The waiting tests put the process id of a real
// child into that outcome: BlockedChild lives until released, shortChild ends by itself. The final
// table checks errorNumberFor on its own. The children inherit this environment.
extern char** environ;

namespace {

using desktop::DocumentRequest;
using desktop::LaunchOutcome;
using text::Text;
namespace error = forms::error;

// Taking a std::string keeps its length, so NUL bytes inside the text survive into the Text.
Text bytes(std::string s) { return Text::fromBytes(std::move(s)); }

// Records what reaches the desktop and answers with a fixed outcome.
struct Recorder {
  // One entry per hand-over; an empty list means the call was refused before the launcher was
  // reached.
  std::vector<DocumentRequest> requests;
  LaunchOutcome outcome;

  desktop::Launcher launcher() {
    // The lambda holds a pointer to this Recorder, so the launcher must not outlive it; open()
    // uses it within the one call.
    return [this](const DocumentRequest& r) {
      requests.push_back(r);
      return outcome;
    };
  }
  // Only the file is required. The order differs from openDocumentWith, which takes the parameters
  // before show and wait, so that the arguments tests vary most come first here.
  int open(const Text& file, int show = 8, int wait = 0, const Text& verb = Text(),
           const Text& directory = Text(), const Text& parameters = Text(), int hotKey = 0) {
    return desktop::openDocumentWith(launcher(), file, parameters, show, wait, verb, directory,
                                     hotKey);
  }
};

TEST(OpenDocument, ShowAndWaitOutsideTheirRangesAreError5AndReachNoHandler) {
  struct Case {
    int show, wait, expected;
  };
  // The show values sit on both sides of each limit: 0 and 11 pass, -1 and 12 do not. For wait, -1
  // and 2 are the nearest values outside 0 and 1.
  const Case cases[] = {
      {-1, 0, error::kInvalidArgument},
      {12, 0, error::kInvalidArgument},
      {8, -1, error::kInvalidArgument},
      {8, 2, error::kInvalidArgument},
      {0, 0, 0},
      {11, 0, 0},
      {8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("show " + std::to_string(c.show) + " wait " + std::to_string(c.wait));
    Recorder r;
    EXPECT_EQ(r.open(Text("http://a.example/"), c.show, c.wait), c.expected);
    EXPECT_EQ(r.requests.size(), c.expected == 0 ? 1u : 0u);
  }
}

TEST(OpenDocument, EveryTextIsTakenUpToItsFirstNulByte) {
  const auto dir = std::filesystem::temp_directory_path().string();
  Recorder r;
  std::string field = "http://downloads.example.org/";
  field.resize(32, '\0');
  // The explicit lengths are needed because a std::string built from a bare literal would already
  // stop at the NUL. "open\0print" is 4 + 1 + 5 = 10 bytes and must act as "open"; the directory
  // must end before "/nowhere", and the parameters are cut to nothing.
  EXPECT_EQ(r.open(bytes(field), 8, 0, bytes(std::string("open\0print", 10)),
                   bytes(dir + std::string("\0/nowhere", 9)), bytes(std::string("\0-x", 3))),
            0);
  ASSERT_EQ(r.requests.size(), 1u);
  EXPECT_EQ(r.requests[0].target, "http://downloads.example.org/");
  EXPECT_TRUE(r.requests[0].isAddress);
  EXPECT_EQ(r.requests[0].directory, dir);
  EXPECT_FALSE(r.requests[0].waitForExit);

  // Bytes after a NUL in the middle of an address never reach the handler.
  Recorder cut;
  EXPECT_EQ(cut.open(bytes(std::string("http://a.example/\0evil", 22))), 0);
  ASSERT_EQ(cut.requests.size(), 1u);
  EXPECT_EQ(cut.requests[0].target, "http://a.example/");
}

TEST(OpenDocument, TheAddressIsHandedOverInUtf8) {
  Recorder r;
  // The text goes in as code page 932 and must come out as UTF-8. The %E3 and the space arrive
  // unchanged, so the address is neither percent-decoded nor percent-encoded on the way.
  EXPECT_EQ(r.open(text::cp932(u8"http://例え.example/ヘルプ?q=%E3&a=b c")), 0);
  ASSERT_EQ(r.requests.size(), 1u);
  EXPECT_EQ(r.requests[0].target, "http://例え.example/ヘルプ?q=%E3&a=b c");
}

TEST(OpenDocument, NamesThatCannotBeOpenedAreError55) {
  struct Case {
    const char* what;
    Text file, verb, directory;
  };
  // Each row has one thing wrong with it. The byte 0x81 opens a two-byte character in code page
  // 932, and with nothing after it the name cannot be converted. The two directory rows separate a
  // path that is missing from one that exists but is no directory.
  const Case cases[] = {
      {"empty file", Text(), Text(), Text()},
      {"file that is only a NUL", bytes(std::string("\0http://a.example/", 18)), Text(), Text()},
      {"file not valid in the code page", bytes("http://a.example/\x81"), Text(), Text()},
      {"an action other than open", Text("http://a.example/"), Text("print"), Text()},
      {"a directory that does not exist", Text("http://a.example/"), Text(),
       Text("/nonexistent/zorvane")},
      {"a directory that is a file", Text("http://a.example/"), Text(), Text("/etc/passwd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder r;
    EXPECT_EQ(r.open(c.file, 8, 0, c.verb, c.directory), error::kNoHandler);
    EXPECT_TRUE(r.requests.empty());
  }
}

TEST(OpenDocument, TheOpenVerbIsTheDefaultActionInAnyLetterCase) {
  for (const char* verb : {"", "open", "OPEN", "Open"}) {
    SCOPED_TRACE(verb);
    Recorder r;
    EXPECT_EQ(r.open(Text("http://a.example/"), 8, 0, bytes(verb)), 0);
    EXPECT_EQ(r.requests.size(), 1u);
  }
}

TEST(OpenDocument, AddressesAreToldFromLocalPaths) {
  const auto dir = std::filesystem::temp_directory_path().string();
  struct Case {
    const char* file;
    bool address;
    std::string target;  // with the working directory `dir`
  };
  // A scheme starts with a letter and goes on with letters, digits, "+", "-" or "." up to the
  // colon. "x-scheme+1.2:rest" fits; "my page:1.html" has a space before its colon and "1http:"
  // starts with a digit, so both are file names and are joined to `dir`. An absolute path is left
  // as it is.
  const Case cases[] = {
      {"http://a.example/", true, "http://a.example/"},
      {"mailto:a@b.example", true, "mailto:a@b.example"},
      {"x-scheme+1.2:rest", true, "x-scheme+1.2:rest"},
      {"/tmp/page.html", false, "/tmp/page.html"},
      {"page.html", false, dir + "/page.html"},
      {"my page:1.html", false, dir + "/my page:1.html"},
      {"1http://a.example/", false, dir + "/1http://a.example/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Recorder r;
    EXPECT_EQ(r.open(bytes(c.file), 8, 0, Text(), bytes(dir)), 0);
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(r.requests[0].isAddress, c.address);
    EXPECT_EQ(r.requests[0].target, c.target);
  }
}

TEST(OpenDocument, TheDesktopsRefusalIsReturned) {
  for (int number : {error::kNotFound, error::kAccessDenied, error::kNoHandler,
                     error::kOperationFailed, error::kOutOfMemory}) {
    Recorder r;
    // The launcher is reached and reports the failure itself; its number must come back unchanged.
    r.outcome.error = number;
    EXPECT_EQ(r.open(Text("http://a.example/")), number);
  }
}

TEST(OpenDocument, NoMemoryForTheHandOverIsError7) {
  // The exception has to be caught inside openDocumentWith and turned into a number; if it
  // escaped, the test would fail.
  const desktop::Launcher exhausted = [](const DocumentRequest&) -> LaunchOutcome {
    throw std::bad_alloc();
  };
  EXPECT_EQ(desktop::openDocumentWith(exhausted, Text("http://a.example/"), Text(), 8, 0, Text(),
                                      Text(), 0),
            error::kOutOfMemory);
}

// A child process that runs until the test closes its standard input.
class BlockedChild {
 public:
  // Starts cat with a pipe as its standard input. It ends at end of file, which comes once the
  // last write end is closed, and the parent keeps that end in input_.
  BlockedChild() {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // Without this the child would hold a write end of its own pipe, never see end of file, and
    // reap() would block for good.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    char arg0[] = "cat";
    char* argv[] = {arg0, nullptr};
    char devnull[] = "/dev/null";
    posix_spawn_file_actions_addopen(&actions, 1, devnull, O_WRONLY, 0);
    // posix_spawnp returns the error number itself, so anything but 0 means that no child was
    // started.
    if (posix_spawnp(&pid_, "cat", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    input_ = fds[1];
  }
  // The order matters: reap() blocks until cat ends, and cat ends only after release() has closed
  // its input.
  ~BlockedChild() {
    release();
    reap();
  }
  pid_t pid() const { return pid_; }
  // May be called more than once. Setting input_ to -1 prevents a second close, which could hit a
  // descriptor that has since been reused.
  void release() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  // With WNOHANG, waitpid gives 0 while the child runs and its id once it has ended. The latter
  // also collects the child, so reaped_ keeps later calls from waiting on an id that may belong to
  // another process.
  bool running() {
    if (reaped_) return false;
    const pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) reaped_ = true;
    return r == 0;
  }
  void reap() {
    if (!reaped_) waitpid(pid_, &status_, 0);
    reaped_ = true;
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  int status_ = 0;
  bool reaped_ = false;
};

// A child that ends on its own once started: wait 1 must return after that.
pid_t shortChild() {
  char arg0[] = "true";
  char* argv[] = {arg0, nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "true", nullptr, nullptr, argv, environ) != 0) std::abort();
  return pid;
}

// True only for a child that has ended and is still uncollected: a running one gives 0, one
// already collected gives -1. The wait 1 test therefore also requires that openDocumentWith leaves
// the child's exit status to be collected.
bool endedWithoutWaiting(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

TEST(OpenDocument, WaitZeroReturnsWhileTheStartedProgramRuns) {
  BlockedChild child;
  Recorder r;
  r.outcome.process = child.pid();
  EXPECT_EQ(r.open(Text("http://a.example/"), 8, 0), 0);
  ASSERT_EQ(r.requests.size(), 1u);
  EXPECT_FALSE(r.requests[0].waitForExit);
  // cat still has its input open here, so a call that waited could not have returned.
  EXPECT_TRUE(child.running());
}

TEST(OpenDocument, WaitOneReturnsWhenTheStartedProgramHasEnded) {
  const pid_t pid = shortChild();
  Recorder r;
  r.outcome.process = pid;
  EXPECT_EQ(r.open(Text("http://a.example/"), 8, 1), 0);
  ASSERT_EQ(r.requests.size(), 1u);
  EXPECT_TRUE(r.requests[0].waitForExit);
  EXPECT_TRUE(endedWithoutWaiting(pid));
}

TEST(OpenDocument, WaitOneHandlesTheApplicationsEventsMeanwhile) {
  // QCoreApplication keeps references to argc and argv, so both are declared before it and outlive
  // it.
  int argc = 1;
  char name[] = "web_address_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  BlockedChild child;
  bool handled = false;
  // Posted events run only inside the wait; the last one lets the child end.
  const auto handle = [&] { handled = true; };
  const auto release = [&] { child.release(); };
  // Queued calls to the same receiver run in the order posted, so `handled` is set before the
  // child is released. If the wait did not process events, the child would never end and open()
  // would not return.
  QMetaObject::invokeMethod(&app, handle, Qt::QueuedConnection);
  QMetaObject::invokeMethod(&app, release, Qt::QueuedConnection);
  Recorder r;
  r.outcome.process = child.pid();
  EXPECT_EQ(r.open(Text("http://a.example/"), 8, 1), 0);
  EXPECT_TRUE(handled);
  child.reap();
}

TEST(OpenDocument, WaitOneWithoutAProcessReturnsAfterTheHandOver) {
  Recorder r;  // a handler reached over D-Bus or the portal reports no process
  EXPECT_EQ(r.open(Text("http://a.example/"), 8, 1), 0);
  EXPECT_EQ(r.requests.size(), 1u);
}

TEST(DesktopRefusals, EachReasonTakesItsNumber) {
  using desktop::RefusalDomain;
  struct Case {
    RefusalDomain domain;
    int code, expected;
  };
  // The same code can mean different things in different domains, so the domain is looked at
  // first: G_IO_ERROR_NOT_FOUND is kNotFound under kIo but kOperationFailed under kOther. A code
  // without a number of its own, such as 9999, also falls back to kOperationFailed. A failed
  // change of directory gives kNoHandler, the same as a bad directory passed to openDocumentWith.
  const Case cases[] = {
      {RefusalDomain::kIo, G_IO_ERROR_NOT_FOUND, error::kNotFound},
      {RefusalDomain::kIo, G_IO_ERROR_PERMISSION_DENIED, error::kAccessDenied},
      {RefusalDomain::kIo, G_IO_ERROR_BUSY, error::kAccessDenied},
      {RefusalDomain::kIo, G_IO_ERROR_NOT_SUPPORTED, error::kNoHandler},
      {RefusalDomain::kIo, G_IO_ERROR_INVALID_FILENAME, error::kNoHandler},
      {RefusalDomain::kIo, G_IO_ERROR_NOT_MOUNTED, error::kNotReady},
      {RefusalDomain::kIo, G_IO_ERROR_INVALID_ARGUMENT, error::kInvalidArgument},
      {RefusalDomain::kIo, G_IO_ERROR_CANCELLED, error::kOperationFailed},
      {RefusalDomain::kIo, G_IO_ERROR_FAILED, error::kOperationFailed},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_NOENT, error::kNotFound},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_ACCES, error::kAccessDenied},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_TXTBUSY, error::kAccessDenied},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_NOMEM, error::kOutOfMemory},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_FORK, error::kOutOfMemory},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_NOEXEC, error::kBadProgram},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_LIBBAD, error::kBadProgram},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_CHDIR, error::kNoHandler},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_INVAL, error::kInvalidArgument},
      {RefusalDomain::kSpawn, G_SPAWN_ERROR_FAILED, error::kOperationFailed},
      {RefusalDomain::kDBus, G_DBUS_ERROR_SERVICE_UNKNOWN, error::kNoHandler},
      {RefusalDomain::kDBus, G_DBUS_ERROR_ACCESS_DENIED, error::kAccessDenied},
      {RefusalDomain::kDBus, G_DBUS_ERROR_NO_MEMORY, error::kOutOfMemory},
      {RefusalDomain::kDBus, G_DBUS_ERROR_FAILED, error::kOperationFailed},
      {RefusalDomain::kOther, G_IO_ERROR_NOT_FOUND, error::kOperationFailed},
      {RefusalDomain::kIo, 9999, error::kOperationFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::errorNumberFor(c.domain, c.code), c.expected)
        << "domain " << static_cast<int>(c.domain) << " code " << c.code;
  }
}

}  // namespace
