// SPDX-License-Identifier: MIT
// Keeps Qt's Wayland plugin to shared-memory buffers.
//
// Qt 6.4's Wayland plugin initialises its EGL client-buffer integration
// (libEGL, Mesa and LLVM: some 50 MB mapped, about 55 MB more resident) when
// the first window is created, only to learn whether it may draw window
// decorations itself, although the program draws every window with the
// raster engine into shared memory. Where the compositor draws the
// decorations (it offers zxdg_decoration_manager_v1: sway and the other
// wlroots desktops, KDE Plasma) that integration gives the program nothing,
// and it is left out. Where the client must draw them (GNOME, Weston), Qt
// 6.4 draws them only with that integration in place, so it stays.
#pragma once

namespace desktop {

// Call before the QGuiApplication is made. When the program is about to be
// a Wayland client of a compositor that decorates windows itself, and the
// user has not set QT_WAYLAND_CLIENT_BUFFER_INTEGRATION, sets it to a name
// that no plugin has, so that Qt finds no hardware integration. True when it
// did.
bool keepWaylandToSharedMemory();

// Call right after the QGuiApplication is made, with what the call above
// returned: lets Qt settle its buffer integration now and takes the variable
// out of the environment again, so that the programs this one starts (a web
// browser) do not inherit it.
void settleWaylandBuffers(bool kept);

namespace wayland_detail {
// Whether a platform named by QT_QPA_PLATFORM (null or empty: unset) may
// turn out to be Qt's plain Wayland one.
bool mayBeWayland(const char* qpaPlatform);
}  // namespace wayland_detail

}  // namespace desktop
