// SPDX-License-Identifier: MIT
// The clipboard's hand-over to its keeper process, tried with stand-in
// keepers (shell scripts that record what they were given), where the keeper
// is looked for, and the plain QClipboard path of the offscreen platform.
#include "linux/clipboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "build_config.h"
#include "clipboard_keeper/handover.h"

namespace desktop {
namespace {

using namespace std::chrono_literals;
using clipboard_detail::HandOver;
using clipboard_detail::handOverToKeeper;
using clipboard_detail::keeperCandidates;
using clipboard_detail::KeeperFor;

const std::string kKeeperName = "zorvane-clipboard-keeper";
const std::string kJapanese = "<FONT SIZE=\"3\" COLOR=\"#000000\">日本語のテキスト</FONT>";

std::optional<std::string> slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string trimmed(std::optional<std::string> s) {
  if (!s) return "<missing>";
  while (!s->empty() && (s->back() == '\n' || s->back() == ' ')) s->pop_back();
  return *s;
}

class KeeperHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/zorvane-keeper-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A stand-in keeper: a shell script; DIR in the body is the test's folder.
  std::string keeper(std::string body) {
    for (auto at = body.find("DIR"); at != std::string::npos; at = body.find("DIR", at)) {
      body.replace(at, 3, dir_.string());
    }
    const auto path = dir_ / kKeeperName;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  std::optional<std::string> file(const std::string& name) const { return slurp(dir_ / name); }

  std::filesystem::path dir_;
};

TEST_F(KeeperHandOver, KeeperGetsTheTextOnAPipeDetachedWithNothingElse) {
  // A descriptor that is not close-on-exec must not reach the keeper.
  const int stray = ::fcntl(::open("/dev/null", O_RDONLY | O_CLOEXEC), F_DUPFD, 50);
  ASSERT_GE(stray, 50);
  const std::string path = keeper(
      "echo $# > DIR/argc\n"
      "a=$(readlink /proc/$$/fd/0) b=$(readlink /proc/$$/fd/1) c=$(readlink /proc/$$/fd/2)\n"
      "printf '%s\\n' \"$a\" \"$b\" \"$c\" > DIR/std\n"
      "[ -e /proc/$$/fd/" +
      std::to_string(stray) +
      " ] && echo yes > DIR/leak\n"
      "cut -d' ' -f6 /proc/$$/stat > DIR/sid\n"
      "echo $$ > DIR/pid\n"
      "cat <&3 > DIR/text\n"
      "printf R >&4\n");

  EXPECT_EQ(handOverToKeeper(path, kJapanese, 10s), HandOver::kTaken);
  ::close(stray);

  EXPECT_EQ(trimmed(file("argc")), "0");  // nothing on the command line
  EXPECT_EQ(trimmed(file("std")), "/dev/null\n/dev/null\n/dev/null");
  EXPECT_FALSE(file("leak"));
  EXPECT_EQ(trimmed(file("sid")), trimmed(file("pid")));  // a session of its own
  const auto header = clipboard_keeper::encodeHeader(kJapanese.size());
  EXPECT_EQ(file("text"), std::string(header.data(), header.size()) + kJapanese);
  // The process started was reaped: no zombie is left.
  const pid_t pid = std::stoi(trimmed(file("pid")));
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(KeeperHandOver, KeeperThatCannotServeIsPassedOverWithItsReason) {
  const std::string large(1 << 20, 'x');  // more than a pipe holds
  struct Case {
    const char* name;
    const char* body;
    const std::string* text;
    HandOver result;
  };
  const Case cases[] = {
      {"fails", "cat <&3 >/dev/null\nexit 1\n", &kJapanese, HandOver::kEndedWithoutIt},
      {"ends without a word", "cat <&3 >/dev/null\nexit 0\n", &kJapanese,
       HandOver::kEndedWithoutIt},
      {"answers something else", "cat <&3 >/dev/null\nprintf X >&4\n", &kJapanese,
       HandOver::kEndedWithoutIt},
      // The program's write fails; SIGPIPE must not end the program.
      {"does not read", "exec 3<&-\nexit 0\n", &large, HandOver::kTextNotTaken},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(handOverToKeeper(keeper(c.body), *c.text, 10s), c.result) << c.name;
  }
}

TEST_F(KeeperHandOver, HangingKeeperIsGivenUpAndEnded) {
  const std::string large(1 << 20, 'y');
  for (const std::string* text : {&kJapanese, &large}) {
    const std::string path = keeper("echo $$ > DIR/pid\nexec sleep 60\n");
    EXPECT_EQ(handOverToKeeper(path, *text, 300ms), HandOver::kTooSlow);
    const auto pid = file("pid");
    if (pid) {  // it may not even have got as far as writing it
      EXPECT_EQ(::kill(std::stoi(*pid), 0), -1);
    }
    std::filesystem::remove(dir_ / "pid");
  }
}

TEST_F(KeeperHandOver, MissingKeeperIsPassedOver) {
  EXPECT_EQ(handOverToKeeper((dir_ / "nothing-here").string(), kJapanese, 1s),
            HandOver::kNotStarted);
}

TEST(KeeperWithoutDisplay, ReportsFailureAtOnce) {
  struct Case {
    const char* keeper;
    const char* variable;
    const char* unreachable;
  };
  const Case cases[] = {
      {ZORVANE_KEEPER_BUILD_PATH, "DISPLAY", "/nonexistent/zorvane-test:0"},
      {ZORVANE_WAYLAND_KEEPER_BUILD_PATH, "WAYLAND_DISPLAY", "/nonexistent/zorvane-test-wayland"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keeper);
    const char* saved = std::getenv(c.variable);
    const std::optional<std::string> before =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv(c.variable, c.unreachable, 1);
    EXPECT_EQ(handOverToKeeper(c.keeper, kJapanese, 10s), HandOver::kEndedWithoutIt);
    if (before) {
      ::setenv(c.variable, before->c_str(), 1);
    } else {
      ::unsetenv(c.variable);
    }
  }
}

TEST(KeeperCandidates, InstalledPlaceFirstThenBesideTheProgram) {
  const std::string bin = "/opt/zorvane/bin/";
  EXPECT_EQ(keeperCandidates(bin + "zorvane"),
            (std::vector<std::string>{bin + ZORVANE_KEEPER_RELDIR + "/" + kKeeperName,
                                      bin + kKeeperName}));
  EXPECT_TRUE(keeperCandidates("zorvane").empty());
}

TEST(KeeperCandidates, WaylandKeeperInTheSamePlaces) {
  const std::string bin = "/opt/zorvane/bin/";
  const std::string name = ZORVANE_WAYLAND_KEEPER_NAME;
  EXPECT_EQ(keeperCandidates(bin + "zorvane", KeeperFor::kWayland),
            (std::vector<std::string>{bin + ZORVANE_KEEPER_RELDIR + "/" + name, bin + name}));
  const auto inside =
      keeperCandidates(std::string(ZORVANE_BUILD_TREE) + "/src/shell/zorvane", KeeperFor::kWayland);
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside.back(), ZORVANE_WAYLAND_KEEPER_BUILD_PATH);
}

TEST(KeeperCandidates, BuildTreeProgramsAlsoFindTheBuiltKeeper) {
  const std::string tree = ZORVANE_BUILD_TREE;
  const auto inside = keeperCandidates(tree + "/src/shell/zorvane");
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside.back(), ZORVANE_KEEPER_BUILD_PATH);
  // A folder whose name only begins like the build tree's is not inside it.
  EXPECT_EQ(keeperCandidates(tree + "-copy/zorvane").size(), 2u);
}

// On a platform other than X11 and Wayland the text simply goes to QClipboard.
TEST(PlainClipboard, SetsAndClearsQtsClipboardAndDoesNotWait) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  Clipboard clipboard;
  clipboard.setText(kJapanese);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(kJapanese));
  clipboard.serveUntilReplaced();  // returns at once
  clipboard.clear();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

}  // namespace
}  // namespace desktop
