// SPDX-License-Identifier: MIT
#include "linux/x11_selection_bom.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "linux/x11_connection.h"

namespace desktop {
namespace {

// Asks the owner of a selection for its UTF-8 text over a short-lived X connection and looks only
// at the first three bytes. The request names a window and a property made for it; the owner fills
// the property and sends a SelectionNotify, which a polling loop awaits up to the deadline, and
// only then is the property read. A step that fails gives nullopt, so false is kept for a text
// that was read.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The SelectionNotify for the request, or nullptr at the deadline.
Reply<xcb_selection_notify_event_t> awaitNotify(xcb_connection_t* c,
                                                std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      // Owners answer through SendEvent, which sets the top bit of the type: 31 arrives as 159,
      // and the mask brings it back to 31.
      if ((e->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
        return {reinterpret_cast<xcb_selection_notify_event_t*>(e), &std::free};
      }
      std::free(e);
    }
    if (xcb_connection_has_error(c)) return {nullptr, &std::free};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than a millisecond left counts as expired; a negative
    // value passed to poll would make it wait forever.
    if (left.count() <= 0) return {nullptr, &std::free};
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      return {nullptr, &std::free};
    }
  }
}

}  // namespace

std::optional<bool> x11SelectionStartsWithBom(X11Selection which,
                                              std::chrono::milliseconds timeout) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int screenNumber = 0;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
  xcb_connection_t* c = connection.get();
  if (xcb_connection_has_error(c)) return std::nullopt;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return std::nullopt;

  const xcb_atom_t selection =
      which == X11Selection::kClipboard ? x11Atom(c, "CLIPBOARD") : xcb_atom_t{XCB_ATOM_PRIMARY};
  const xcb_atom_t utf8 = x11Atom(c, "UTF8_STRING");
  const xcb_atom_t incr = x11Atom(c, "INCR");
  const xcb_atom_t property = x11Atom(c, "ZORVANE_PASTED");
  if (selection == XCB_NONE || utf8 == XCB_NONE || property == XCB_NONE) return std::nullopt;

  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_convert_selection(c, window, selection, utf8, property, XCB_CURRENT_TIME);
  // Polling for events does not send buffered requests; without the flush the owner might never be
  // asked.
  xcb_flush(c);

  const auto notify = awaitNotify(c, deadline);
  if (!notify || notify->property == XCB_NONE) return std::nullopt;
  // One 32-bit unit holds the three bytes of a mark.
  Reply<xcb_get_property_reply_t> value(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr),
      &std::free);
  // incr may be XCB_NONE, since the check above leaves it out; that matches only a missing
  // property, which is no answer either.
  if (!value || value->type == incr || value->format != 8) return std::nullopt;
  const int length = xcb_get_property_value_length(value.get());
  const char* bytes = static_cast<const char*>(xcb_get_property_value(value.get()));
  // A text shorter than a mark, even an empty one, gives false.
  return length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
}

}  // namespace desktop
