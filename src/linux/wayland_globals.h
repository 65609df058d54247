// SPDX-License-Identifier: MIT
// One look at a Wayland compositor's globals, before or beside Qt.
//
// Opens a connection of its own to the compositor named by WAYLAND_DISPLAY,
// lists the globals it announces in one round trip, and closes it again; Qt's
// own connection is not touched.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

namespace desktop {

// Whether the compositor announces any of these interfaces; nullopt when no
// compositor answered.
std::optional<bool> compositorOffers(std::initializer_list<std::string_view> interfaces);

}  // namespace desktop
