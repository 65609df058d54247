// SPDX-License-Identifier: MIT
// Test tool (not part of the product): asks the CLIPBOARD's owner for
// targets the way X clients do, including the requests that xclip cannot
// make, and prints what came back, one line per request:
//
//   selection_probe REQUEST...
//     get:TARGET        convert into a property of our own, at a fresh time
//     noprop:TARGET     convert with property None (an old client's request)
//     old:TARGET        convert stamped before the owner took the selection
//     multiple:T1,T2..  one MULTIPLE request for all of them
//     held:TARGET       as get, and prints "asked" once the server has passed
//                       the request on to the owner, before the answer comes
//     stall:TARGET      start an INCR transfer, take its first piece, then
//                       never ask for the next one (a stuck requestor); prints
//                       "TARGET stalled" and waits to be ended
//     forgeclear:SEL    send the owner of selection SEL a SelectionClear of
//                       our own (SendEvent), as a hostile client could;
//                       prints "SEL clear sent"
//
//   TARGET ok TYPE FORMAT HEXBYTES      (INCR values are put together)
//   TARGET refused
//
// Exit status 0 when every request was answered (either way), 1 when one was
// not answered within 30 seconds, 2 on bad arguments or no display.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Generous: the owner may share two busy cores with other desktops.
constexpr auto kAnswerBound = std::chrono::seconds(30);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct Value {
  std::string type;
  int format = 0;
  std::string bytes;
};

class Probe {
 public:
  Probe() = default;
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() {
    if (c_) xcb_disconnect(c_);
  }
  bool connect();
  xcb_atom_t atom(std::string_view name);
  std::string name(xcb_atom_t atom);
  xcb_timestamp_t now();
  // Sends the request; once this returns the server has passed it on.
  void ask(xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time);
  // Waits for the SelectionNotify of the request asked for: the property it
  // names, XCB_NONE when refused, nullopt when no answer came in time.
  std::optional<xcb_atom_t> awaitAnswer(xcb_atom_t target);
  std::optional<xcb_atom_t> convert(xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time) {
    ask(target, property, time);
    return awaitAnswer(target);
  }
  // Reads (and deletes) a property of our window, following INCR.
  std::optional<Value> take(xcb_atom_t property);
  // Starts an INCR transfer into `property` and waits for its first piece;
  // false when the value came whole or nothing came.
  bool takeFirstPiece(xcb_atom_t property);
  void setAtomPairs(xcb_atom_t property, const std::vector<xcb_atom_t>& pairs);
  // Sends the selection's owner a SelectionClear that says it lost it;
  // false when the selection has no owner.
  bool forgeClear(xcb_atom_t selection);
  std::vector<xcb_atom_t> atomPairs(xcb_atom_t property);

 private:
  Reply<xcb_generic_event_t> waitEvent(Clock::time_point deadline);

  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
};

bool Probe::connect() {
  int screenNumber = 0;
  c_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c_)) return false;
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  window_ = xcb_generate_id(c_);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c_, 0, window_, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  clipboard_ = atom("CLIPBOARD");
  incr_ = atom("INCR");
  return true;
}

xcb_atom_t Probe::atom(std::string_view name) {
  if (name == "None") return XCB_NONE;
  Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
      c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  return r ? r->atom : XCB_NONE;
}

std::string Probe::name(xcb_atom_t atom) {
  if (atom == XCB_NONE) return "None";
  Reply<xcb_get_atom_name_reply_t> r(
      xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr));
  if (!r) return "?";
  return std::string(xcb_get_atom_name_name(r.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
}

bool Probe::forgeClear(xcb_atom_t selection) {
  Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr));
  if (!owner || owner->owner == XCB_NONE) return false;
  xcb_selection_clear_event_t clear{};
  clear.response_type = XCB_SELECTION_CLEAR;
  clear.time = now();
  clear.owner = owner->owner;
  clear.selection = selection;
  xcb_send_event(c_, 0, owner->owner, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&clear));
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  return true;
}

Reply<xcb_generic_event_t> Probe::waitEvent(Clock::time_point deadline) {
  for (;;) {
    if (auto* e = xcb_poll_for_event(c_)) return Reply<xcb_generic_event_t>(e);
    if (xcb_connection_has_error(c_)) return nullptr;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
}

xcb_timestamp_t Probe::now() {
  const xcb_atom_t probe = atom("ZORVANE_PROBE_TIME");
  xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, probe, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c_);
  const auto deadline = Clock::now() + kAnswerBound;
  while (auto e = waitEvent(deadline)) {
    if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
      const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
      if (n->atom == probe) return n->time;
    }
  }
  return XCB_CURRENT_TIME;
}

void Probe::ask(xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time) {
  xcb_convert_selection(c_, window_, clipboard_, target, property, time);
  // A round trip: the server handles a client's requests in order.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

std::optional<xcb_atom_t> Probe::awaitAnswer(xcb_atom_t target) {
  const auto deadline = Clock::now() + kAnswerBound;
  while (auto e = waitEvent(deadline)) {
    if ((e->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
    const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e.get());
    if (n->target != target) continue;
    return n->property;
  }
  return std::nullopt;
}

std::optional<Value> Probe::take(xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
      c_, xcb_get_property(c_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x4000000),
      nullptr));
  if (!r) return std::nullopt;
  Value v;
  v.format = r->format;
  const auto* data = static_cast<const char*>(xcb_get_property_value(r.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(r.get()));
  if (r->type != incr_) {
    v.type = name(r->type);
    v.bytes.assign(data, length);
    return v;
  }
  // INCR: every deletion of the property brings the next piece; an empty
  // piece ends the value. The deletion above asked for the first one.
  xcb_flush(c_);
  const auto deadline = Clock::now() + kAnswerBound;
  v.type.clear();
  while (auto e = waitEvent(deadline)) {
    if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
    const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
    if (n->atom != property || n->state != XCB_PROPERTY_NEW_VALUE) continue;
    Reply<xcb_get_property_reply_t> piece(xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x4000000),
        nullptr));
    if (!piece) return std::nullopt;
    const auto size = static_cast<std::size_t>(xcb_get_property_value_length(piece.get()));
    xcb_flush(c_);
    if (size == 0) {
      v.type = "INCR:" + v.type;
      return v;
    }
    v.type = name(piece->type);
    v.format = piece->format;
    v.bytes.append(static_cast<const char*>(xcb_get_property_value(piece.get())), size);
  }
  return std::nullopt;
}

bool Probe::takeFirstPiece(xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
      c_, xcb_get_property(c_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
  if (!r || r->type != incr_) return false;
  xcb_flush(c_);
  const auto deadline = Clock::now() + kAnswerBound;
  while (auto e = waitEvent(deadline)) {
    if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
    const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
    if (n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE) return true;
  }
  return false;
}

void Probe::setAtomPairs(xcb_atom_t property, const std::vector<xcb_atom_t>& pairs) {
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, property, atom("ATOM_PAIR"), 32,
                      static_cast<std::uint32_t>(pairs.size()), pairs.data());
}

std::vector<xcb_atom_t> Probe::atomPairs(xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
  if (!r || r->format != 32) return {};
  const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
  return std::vector<xcb_atom_t>(data, data + xcb_get_property_value_length(r.get()) / 4);
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

void print(const std::string& target, const std::optional<Value>& v) {
  if (!v) {
    std::printf("%s refused\n", target.c_str());
  } else {
    std::printf("%s ok %s %d %s\n", target.c_str(), v->type.c_str(), v->format,
                hex(v->bytes).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Probe probe;
  if (argc < 2 || !probe.connect()) {
    std::fputs(
        "usage: selection_probe "
        "get:T|noprop:T|old:T|held:T|stall:T|multiple:T1,T2...|forgeclear:S\n",
        stderr);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto colon = arg.find(':');
    if (colon == std::string::npos) return 2;
    const std::string kind = arg.substr(0, colon);
    const std::string rest = arg.substr(colon + 1);
    if (kind == "forgeclear") {
      if (!probe.forgeClear(probe.atom(rest))) return 1;
      std::printf("%s clear sent\n", rest.c_str());
      continue;
    }
    if (kind == "multiple") {
      std::vector<std::string> targets;
      for (std::size_t at = 0; at <= rest.size();) {
        const auto comma = rest.find(',', at);
        const auto end = comma == std::string::npos ? rest.size() : comma;
        targets.push_back(rest.substr(at, end - at));
        at = end + 1;
      }
      std::vector<xcb_atom_t> pairs;
      for (std::size_t t = 0; t < targets.size(); ++t) {
        pairs.push_back(probe.atom(targets[t]));
        pairs.push_back(probe.atom("ZORVANE_PROBE_" + std::to_string(t)));
      }
      const xcb_atom_t listProperty = probe.atom("ZORVANE_PROBE_LIST");
      probe.setAtomPairs(listProperty, pairs);
      const auto answer = probe.convert(probe.atom("MULTIPLE"), listProperty, probe.now());
      if (!answer) return 1;
      if (*answer == XCB_NONE) {
        std::printf("MULTIPLE refused\n");
        continue;
      }
      const auto result = probe.atomPairs(listProperty);
      for (std::size_t t = 0; t < targets.size(); ++t) {
        const bool converted = 2 * t + 1 < result.size() && result[2 * t + 1] != XCB_NONE;
        print(targets[t], converted ? probe.take(result[2 * t + 1]) : std::nullopt);
      }
      continue;
    }
    const xcb_atom_t target = probe.atom(rest);
    xcb_atom_t property = probe.atom("ZORVANE_PROBE_VALUE");
    xcb_timestamp_t time = probe.now();
    if (kind == "noprop") {
      property = XCB_NONE;
    } else if (kind == "old") {
      time = 1;
    } else if (kind != "get" && kind != "held" && kind != "stall") {
      return 2;
    }
    probe.ask(target, property, time);
    if (kind == "held") {
      std::puts("asked");
      std::fflush(stdout);
    }
    const auto answer = probe.awaitAnswer(target);
    if (!answer) return 1;
    if (kind == "stall") {
      if (*answer == XCB_NONE || !probe.takeFirstPiece(*answer)) return 1;
      std::printf("%s stalled\n", rest.c_str());
      std::fflush(stdout);
      for (;;) ::pause();
    }
    print(rest, *answer != XCB_NONE ? probe.take(*answer) : std::nullopt);
  }
  return 0;
}
