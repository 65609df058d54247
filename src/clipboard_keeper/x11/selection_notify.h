// SPDX-License-Identifier: MIT
// The answer to a selection request: a SelectionNotify sent to the requestor,
// with the property that holds the value, or none when refused. The keeper
// and the program's own X11 clipboard both answer so.
#pragma once

#include <xcb/xcb.h>

#include <cstring>

namespace clipboard_keeper {

inline void sendSelectionNotify(xcb_connection_t* c, const xcb_selection_request_event_t& request,
                                xcb_atom_t property) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  // SendEvent takes 32 bytes, more than this event's own.
  char event[32] = {};
  static_assert(sizeof notify <= sizeof event);
  std::memcpy(event, &notify, sizeof notify);
  xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, event);
}

}  // namespace clipboard_keeper
