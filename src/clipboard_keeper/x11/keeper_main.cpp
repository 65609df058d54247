// SPDX-License-Identifier: MIT
// zorvane-clipboard-keeper: holds the program's clipboard text on X11 after
// the program has ended, until another program takes the clipboard.
//
// Started by the program (see handover.h for the pipes on fds 3 and 4), it
// leaves its starter at once (the process the program started exits, this
// one carries on), reads the text, takes the CLIPBOARD selection with a real
// server timestamp, says it is ready and then answers paste requests. It ends
// when it loses the selection (the server's SelectionClear; one that another
// client sends is ignored) and has finished any transfer in progress, or
// when the display goes away. It needs nothing but a
// connection to the display.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard_keeper/handover.h"
#include "clipboard_keeper/handover_receiver.h"
#include "clipboard_keeper/transfer_deadlines.h"
#include "clipboard_keeper/x11/selection_notify.h"
#include "clipboard_keeper/x11/selection_offer.h"

namespace clipboard_keeper {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class Keeper {
 public:
  ~Keeper() {
    if (connection_) xcb_disconnect(connection_);
  }

  // Connects and makes the window the selection is owned with.
  bool connect();
  // Takes the selection and checks that it has it.
  bool own(std::string text);
  // Answers requests until the selection is lost and no transfer is left.
  void serve();

 private:
  struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    IncrTransfer pieces;
    Clock::time_point deadline;
  };

  bool internAll();
  std::optional<xcb_timestamp_t> serverTime();
  void handle(const xcb_generic_event_t* event);
  void answer(const xcb_selection_request_event_t& request);
  bool writeValue(xcb_window_t requestor, xcb_atom_t property, std::optional<PropertyValue> value);
  bool writeMultiple(xcb_window_t requestor, xcb_atom_t property);
  void sendNextPiece(xcb_window_t requestor, xcb_atom_t property);
  void dropTransfers(xcb_window_t requestor);
  void forget(std::vector<Transfer>::iterator it);
  void expireTransfers();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t timeProbe_ = XCB_NONE;
  Atoms atoms_;
  std::optional<Offer> offer_;
  std::size_t maxBytes_ = 4;
  bool owner_ = false;
  std::vector<Transfer> transfers_;
};

bool Keeper::internAll() {
  // Predefined atoms need no round trip.
  atoms_.string = XCB_ATOM_STRING;
  atoms_.atom = XCB_ATOM_ATOM;
  atoms_.integer = XCB_ATOM_INTEGER;
  struct Named {
    std::string_view name;
    xcb_atom_t* slot;
  };
  const Named named[] = {
      {"CLIPBOARD", &clipboard_},
      {"ZORVANE_KEEPER_TIME", &timeProbe_},
      {"TARGETS", &atoms_.targets},
      {"TIMESTAMP", &atoms_.timestamp},
      {"MULTIPLE", &atoms_.multiple},
      {"ATOM_PAIR", &atoms_.atomPair},
      {"UTF8_STRING", &atoms_.utf8String},
      {"text/plain;charset=utf-8", &atoms_.textPlainUtf8},
      {"text/plain", &atoms_.textPlain},
      {"TEXT", &atoms_.text},
      {"INCR", &atoms_.incr},
  };
  // Send every request first, then collect the replies: one round trip.
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const auto& n : named) {
    cookies.push_back(
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(n.name.size()), n.name.data()));
  }
  bool ok = true;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    *named[i].slot = reply ? reply->atom : XCB_NONE;
    ok = ok && *named[i].slot != XCB_NONE;
  }
  return ok;
}

// The server's time now, read from the PropertyNotify of an empty append to
// our own window (taking a selection at CurrentTime is what the selection
// protocol warns against).
std::optional<xcb_timestamp_t> Keeper::serverTime() {
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, timeProbe_, XCB_ATOM_STRING, 8, 0,
                      nullptr);
  xcb_flush(connection_);
  for (;;) {
    Reply<xcb_generic_event_t> event(xcb_wait_for_event(connection_));
    if (!event) return std::nullopt;
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (notify->window == window_ && notify->atom == timeProbe_) return notify->time;
    }
  }
}

bool Keeper::connect() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  auto screens = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem <= 0) return false;
  const xcb_window_t root = screens.data->root;

  if (!internAll()) return false;
  window_ = xcb_generate_id(connection_);
  const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, 0, window_, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
  maxBytes_ = maxPropertyBytes(setup->maximum_request_length);
  return true;
}

bool Keeper::own(std::string text) {
  const auto time = serverTime();
  if (!time) return false;

  xcb_set_selection_owner(connection_, window_, clipboard_, *time);
  Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  if (!owner || owner->owner != window_) return false;

  owner_ = true;
  offer_.emplace(std::move(text), *time, atoms_);
  return true;
}

void Keeper::serve() {
  const int fd = xcb_get_file_descriptor(connection_);
  while (!xcb_connection_has_error(connection_) && (owner_ || !transfers_.empty())) {
    while (auto* raw = xcb_poll_for_event(connection_)) {
      Reply<xcb_generic_event_t> event(raw);
      handle(event.get());
    }
    expireTransfers();
    if (!owner_ && transfers_.empty()) break;
    xcb_flush(connection_);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, pollTimeoutMs(transfers_)) < 0 && errno != EINTR) break;
  }
  // The answers to the last events handled (a paste request read together
  // with the loss of the selection) must reach their requestors, who would
  // otherwise wait for them without end: xcb_disconnect sends nothing still
  // buffered, and the server drops requests it has not read by the time it
  // sees the connection go. A round trip settles both, as XCloseDisplay does.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void Keeper::handle(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7F) {
    case 0: {  // an error, such as a requestor window that is gone
      const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
      if (error->error_code == XCB_WINDOW) dropTransfers(error->resource_id);
      break;
    }
    case XCB_SELECTION_REQUEST:
      answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
      break;
    case XCB_SELECTION_CLEAR: {
      // Only the server's own word counts: any client can send a
      // SelectionClear (SendEvent sets the event's top bit).
      if (event->response_type & 0x80) break;
      const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
      if (clear->selection == clipboard_ && clear->owner == window_) owner_ = false;
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->state == XCB_PROPERTY_DELETE) sendNextPiece(notify->window, notify->atom);
      break;
    }
    case XCB_DESTROY_NOTIFY:
      dropTransfers(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
      break;
    default: break;
  }
}

void Keeper::answer(const xcb_selection_request_event_t& request) {
  // A requestor that names no property is an old one: the target names it.
  const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
  bool ok = false;
  if (owner_ && request.selection == clipboard_ && offer_->answersRequestAt(request.time)) {
    if (request.target == atoms_.multiple) {
      ok = request.property != XCB_NONE && writeMultiple(request.requestor, request.property);
    } else {
      ok = writeValue(request.requestor, property, offer_->convert(request.target));
    }
  }
  sendSelectionNotify(connection_, request, ok ? property : XCB_NONE);
}

bool Keeper::writeValue(xcb_window_t requestor, xcb_atom_t property,
                        std::optional<PropertyValue> value) {
  if (!value) return false;
  if (value->bytes().size() <= maxBytes_) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, value->type,
                        value->format, value->units(), value->bytes().data());
    return true;
  }
  // Too large for one request: announce INCR with a lower bound of the size
  // and hand out the pieces as the requestor deletes the property.
  auto existing = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.requestor == requestor && t.property == property;
  });
  if (existing != transfers_.end()) transfers_.erase(existing);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &mask);
  const std::uint32_t size =
      static_cast<std::uint32_t>(std::min<std::size_t>(value->bytes().size(), 0xFFFFFFFFu));
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, atoms_.incr, 32, 1,
                      &size);
  transfers_.push_back(Transfer{requestor, property, IncrTransfer(std::move(*value), maxBytes_),
                                Clock::now() + kTransferIdle});
  return true;
}

bool Keeper::writeMultiple(xcb_window_t requestor, xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x10000),
      nullptr));
  if (!reply || reply->format != 32) return false;
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
  std::vector<std::uint32_t> pairs = wordsOf(std::string_view(data, length));
  pairs.resize(pairs.size() / 2 * 2);
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const xcb_atom_t target = pairs[i];
    const xcb_atom_t into = pairs[i + 1];
    const bool ok = target != atoms_.multiple && into != XCB_NONE &&
                    writeValue(requestor, into, offer_->convert(target));
    if (!ok) pairs[i + 1] = XCB_NONE;
  }
  const xcb_atom_t type = reply->type != XCB_NONE ? reply->type : atoms_.atomPair;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, type, 32,
                      static_cast<std::uint32_t>(pairs.size()), pairs.data());
  return true;
}

void Keeper::sendNextPiece(xcb_window_t requestor, xcb_atom_t property) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.requestor == requestor && t.property == property;
  });
  if (it == transfers_.end()) return;
  const auto piece = it->pieces.nextChunk();
  if (piece) {
    const PropertyValue& value = it->pieces.value();
    xcb_change_property(
        connection_, XCB_PROP_MODE_REPLACE, requestor, property, value.type, value.format,
        static_cast<std::uint32_t>(piece->size() / (value.format / 8)), piece->data());
    it->deadline = Clock::now() + kTransferIdle;
  }
  if (it->pieces.finished()) forget(it);
}

// Removes a transfer and stops listening to its window when no other
// transfer goes there.
void Keeper::forget(std::vector<Transfer>::iterator it) {
  const xcb_window_t requestor = it->requestor;
  transfers_.erase(it);
  const bool stillUsed = std::any_of(transfers_.begin(), transfers_.end(),
                                     [&](const Transfer& t) { return t.requestor == requestor; });
  if (!stillUsed) {
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &none);
  }
}

void Keeper::dropTransfers(xcb_window_t requestor) {
  std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor; });
}

void Keeper::expireTransfers() {
  const auto now = Clock::now();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (it->deadline <= now) {
      forget(it);
      it = transfers_.begin();
    } else {
      ++it;
    }
  }
}

}  // namespace
}  // namespace clipboard_keeper

int main() {
  return clipboard_keeper::runKeeper<clipboard_keeper::Keeper>("zorvane-clipboard-keeper");
}
