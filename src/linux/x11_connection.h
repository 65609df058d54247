// SPDX-License-Identifier: MIT
// Qt's own X connection (on Qt's xcb platform) and the atoms named on a
// connection, for the services that speak X11 beside Qt.
#pragma once

#include <xcb/xcb.h>

#include <string_view>

namespace desktop {

// Qt's X connection, or null off the xcb platform or once it has failed.
xcb_connection_t* qtX11Connection();
// The atom of the name (created if need be), XCB_NONE when the server fails.
xcb_atom_t x11Atom(xcb_connection_t* c, std::string_view name);

}  // namespace desktop
