// SPDX-License-Identifier: MIT
#include "linux/x11_connection.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace desktop {

// Lends out Qt's own X connection and looks atoms up on it or on another connection; callers must
// never disconnect what they get.
xcb_connection_t* qtX11Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  return c && !xcb_connection_has_error(c) ? c : nullptr;
}

// Waits for the server's answer, so each call costs a round trip; a null reply becomes XCB_NONE.
xcb_atom_t x11Atom(xcb_connection_t* c, std::string_view name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
      &std::free);
  return reply ? reply->atom : XCB_NONE;
}

}  // namespace desktop
