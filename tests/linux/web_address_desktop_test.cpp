// SPDX-License-Identifier: MIT
// OpenDocument through the real desktop lookup (GIO), with a handler for http
// registered in throwaway XDG directories. Each test runs in a process of its
// own (ctest runs every case separately), and sets up its directories before
// GIO is first loaded, so that GIO sees only them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "linux/web_address.h"
#include "text/cp932.h"
#include "toolkit/runtime_error.h"

namespace {

namespace fs = std::filesystem;
using text::Text;
namespace error = forms::error;

// Runs desktop::openDocument against a private desktop configuration and checks what a started
// handler really receives. SetUp points the XDG variables at a tree under root_; a test then
// registers a handler, or none, makes the call, and compares the returned number or the record the
// script left. The cases that read the record pass wait 1, because the script must have finished
// writing before recorded() looks; the cases that expect a refusal pass wait 0.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Removing the tree first
    // clears what an earlier process with the same id may have left.
    root_ = fs::temp_directory_path() / ("zorvane-desktop-" + std::to_string(getpid()));
    fs::remove_all(root_);
    // "dirs" serves as both system-wide search paths and stays empty, so no installed application
    // or system default can answer for http.
    for (const char* d : {"data/applications", "config", "dirs", "runtime"}) {
      fs::create_directories(root_ / d);
    }
    // The XDG rules want the runtime directory open to its owner only, so the group and other bits
    // are dropped.
    fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "dirs").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ / "dirs").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    // GIO also reads mimeapps lists named after the current desktop; with an empty name only the
    // plain mimeapps.list counts.
    setenv("XDG_CURRENT_DESKTOP", "", 1);
    setenv("GIO_USE_VFS", "local", 1);
    unsetenv("GIO_USE_PORTALS");
    // No session bus: nothing outside the test takes part.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A handler whose program writes its one argument to `record`.
  void registerHandler(const std::string& exec) {
    // The temporary stream closes at the end of the statement, so the entry is complete on disk
    // before any lookup. `exec` is written as it stands, so the caller adds the %u that receives
    // the address.
    std::ofstream((root_ / "data/applications/recorder.desktop"))
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << exec
        << "\nMimeType=x-scheme-handler/http;\nNoDisplay=true\n";
    std::ofstream(root_ / "config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=recorder.desktop\n";
  }
  void registerRecorder() {
    const fs::path script = root_ / "record.sh";
    // The record holds the argument count, the first argument and the working directory, one per
    // line. It is written under a .tmp name and then renamed, so record.txt is never seen half
    // written.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record().string()
                          << ".tmp\"\npwd >> \"" << record().string() << ".tmp\"\nmv \""
                          << record().string() << ".tmp\" \"" << record().string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    registerHandler(script.string() + " %u");
  }
  fs::path record() const { return root_ / "record.txt"; }
  // A missing record reads as an empty string, so a handler that never ran shows up as a failed
  // comparison.
  std::string recorded() const {
    std::ifstream in(record());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path root_;
};

TEST_F(DesktopTest, TheHandlerGetsTheAddressAsOneArgumentWithNothingInterpreted) {
  registerRecorder();
  // Characters a shell would act on reach the handler as they are.
  const std::string address = "http://a.example/p?q=1&r=$(touch%20x)';`id`\"";
  EXPECT_EQ(desktop::openDocument(Text::fromBytes(address), Text(), 8, 1, Text(), Text(), 0), 0);
  EXPECT_EQ(recorded(), "1\n" + address + "\n" + fs::current_path().string() + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(DesktopTest, TheDownloadFieldReachesTheHandlerWithoutItsNulBytes) {
  registerRecorder();
  std::string field = "http://downloads.example.org/";
  // The address has 29 characters, so three NUL bytes pad the field to 32.
  field.resize(32, '\0');
  EXPECT_EQ(desktop::openDocument(Text::fromBytes(field), Text(), 8, 1, Text(), Text(), 0), 0);
  EXPECT_EQ(recorded(), "1\nhttp://downloads.example.org/\n" + fs::current_path().string() + "\n");
}

TEST_F(DesktopTest, TheWorkingDirectoryIsThatOfTheStartedProgram) {
  registerRecorder();
  // An existing directory other than the test's own, so the recorded pwd tells the two apart.
  const fs::path dir = root_ / "dirs";
  EXPECT_EQ(desktop::openDocument(Text("http://a.example/"), Text(), 8, 1, Text(),
                                  Text::fromBytes(dir.string()), 0),
            0);
  EXPECT_EQ(recorded(), "1\nhttp://a.example/\n" + dir.string() + "\n");
}

TEST_F(DesktopTest, JapaneseInTheAddressReachesTheHandlerInUtf8) {
  registerRecorder();
  EXPECT_EQ(desktop::openDocument(text::cp932(u8"http://a.example/ヘルプ"), Text(), 8, 1, Text(),
                                  Text(), 0),
            0);
  EXPECT_EQ(recorded(), "1\nhttp://a.example/ヘルプ\n" + fs::current_path().string() + "\n");
}

TEST_F(DesktopTest, WithoutAHandlerTheRequestIsError55) {
  EXPECT_EQ(desktop::openDocument(Text("http://a.example/"), Text(), 8, 0, Text(), Text(), 0),
            error::kNoHandler);
}

TEST_F(DesktopTest, AHandlerWhoseProgramIsMissingCountsAsNoHandler) {
  // The entry and the default are both in place here; only the program they name is absent.
  registerHandler((root_ / "no-such-browser").string() + " %u");
  EXPECT_EQ(desktop::openDocument(Text("http://a.example/"), Text(), 8, 0, Text(), Text(), 0),
            error::kNoHandler);
}

TEST_F(DesktopTest, ALocalDocumentThatDoesNotExistIsError63) {
  registerRecorder();
  EXPECT_EQ(desktop::openDocument(Text::fromBytes((root_ / "missing.html").string()), Text(), 8, 0,
                                  Text(), Text(), 0),
            error::kNotFound);
}

}  // namespace
