// SPDX-License-Identifier: MIT
// Which QT_QPA_PLATFORM settings leave the buffer choice to the program.
#include "linux/wayland_graphics.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(MayBeWayland, OnlyQtsPlainWaylandPlatformOrNoneNamed) {
  struct Case {
    const char* platform;
    bool wayland;
  };
  const Case cases[] = {
      {nullptr, true},        {"", true},           {"wayland", true},
      {"wayland;xcb", true},  {"xcb", false},       {"xcb;wayland", false},
      {"wayland-egl", false}, {"offscreen", false}, {"waylandx", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wayland_detail::mayBeWayland(c.platform), c.wayland)
        << (c.platform ? c.platform : "(unset)");
  }
}

}  // namespace
}  // namespace desktop
