// SPDX-License-Identifier: MIT
// Where IBus's bus is found, and which engine properties switch the mode.
#include "linux/ibus_input_mode.h"

#include <gtest/gtest.h>

#include "toolkit/toolkit.h"

using desktop::ibus::addressFilePath;
using desktop::ibus::addressInFile;
using desktop::ibus::modeProperty;
using desktop::ibus::Whereabouts;

namespace {

// The arguments run in another order than the fields: the file comes last here so that it can
// default to empty, but goes in second. The configuration folder and machine id are fixed, so each
// expected path depends on the arguments alone.
Whereabouts at(const char* wayland, const char* display, const char* file = "") {
  return {{},
          QString::fromUtf8(file),
          QString::fromUtf8(wayland),
          QString::fromUtf8(display),
          QStringLiteral("/home/u/.config"),
          QStringLiteral("0123abcd")};
}

// A display splits into host and number: "remote:12.3" gives "remote" and "12", the screen after
// the dot being dropped. An empty host becomes "unix" and a missing number "0". A file given
// outright wins over both displays.
TEST(IBusAddressFile, IsNamedForTheMachineAndTheDisplay) {
  const struct {
    Whereabouts where;
    const char* path;
  } cases[] = {
      {at("", ":0"), "/home/u/.config/ibus/bus/0123abcd-unix-0"},
      {at("", ":1.0"), "/home/u/.config/ibus/bus/0123abcd-unix-1"},
      {at("", "remote:12.3"), "/home/u/.config/ibus/bus/0123abcd-remote-12"},
      {at("", "nocolon"), "/home/u/.config/ibus/bus/0123abcd-nocolon-0"},
      {at("", ""), "/home/u/.config/ibus/bus/0123abcd-unix-0"},
      // A Wayland display counts by its name, before the X display.
      {at("wayland-0", ":0"), "/home/u/.config/ibus/bus/0123abcd-unix-wayland-0"},
      {at("wayland-1", ":0", "/run/ibus-address"), "/run/ibus-address"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addressFilePath(c.where), QString::fromUtf8(c.path)) << c.path;
  }
}

// The name must start the line, so the commented address is passed over, and the value runs past
// later equals signs, keeping "guid=12ab".
TEST(IBusAddressFile, GivesTheAddressLine) {
  EXPECT_EQ(addressInFile("# This file is created by ibus-daemon\n"
                          "# IBUS_ADDRESS=unix:path=/commented\n"
                          "IBUS_ADDRESS=unix:abstract=/tmp/dbus-x,guid=12ab\n"
                          "IBUS_DAEMON_PID=42\n"),
            QStringLiteral("unix:abstract=/tmp/dbus-x,guid=12ab"));
  // The address may follow other lines, and the carriage return must not end up in it.
  EXPECT_EQ(addressInFile("IBUS_DAEMON_PID=42\r\nIBUS_ADDRESS=unix:path=/a\r\n"),
            QStringLiteral("unix:path=/a"));
  // QString compares null and empty as equal, so these two checks accept either.
  EXPECT_EQ(addressInFile(""), QString());
  EXPECT_EQ(addressInFile("IBUS_DAEMON_PID=42\n"), QString());
}

TEST(IBusModeProperty, IsMozcsInputModeOrNothing) {
  EXPECT_EQ(modeProperty(QStringLiteral("mozc-jp"), forms::ime::kOpen),
            QStringLiteral("InputMode.Hiragana"));
  EXPECT_EQ(modeProperty(QStringLiteral("mozc-jp"), forms::ime::kClosed),
            QStringLiteral("InputMode.Direct"));
  EXPECT_EQ(modeProperty(QStringLiteral("mozc-on"), forms::ime::kOpen),
            QStringLiteral("InputMode.Hiragana"));
  // An empty result means there is no property to switch for that engine; the empty engine name is
  // treated the same way.
  for (const char* other : {"xkb:us::eng", "anthy", "", "kkc"}) {
    EXPECT_EQ(modeProperty(QString::fromUtf8(other), forms::ime::kOpen), QString()) << other;
  }
}

}  // namespace
