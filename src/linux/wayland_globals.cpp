// SPDX-License-Identifier: MIT
#include "linux/wayland_globals.h"

#include <wayland-client.h>

#include <cstdint>

namespace desktop {

std::optional<bool> compositorOffers(std::initializer_list<std::string_view> interfaces) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return std::nullopt;
  struct Look {
    std::initializer_list<std::string_view> wanted;
    bool found = false;
  } look{interfaces};
  // Static, since libwayland keeps the pointer rather than a copy; the state of one call travels
  // through the data pointer to look.
  static const wl_registry_listener listener{
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        auto* l = static_cast<Look*>(data);
        for (std::string_view name : l->wanted) {
          if (name == interface) l->found = true;
        }
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &look);
  // The globals arrive as events during this round trip, so the listener must be attached before
  // it.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  // A connection that failed midway gives no answer, even if a name had already matched.
  if (!answered) return std::nullopt;
  return look.found;
}

}  // namespace desktop
