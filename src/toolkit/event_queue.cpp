// SPDX-License-Identifier: MIT
#include "toolkit/event_queue.h"

#include "toolkit/names.h"

namespace forms {
namespace {

// Sorts event names into kinds by their suffix, binds each control to the procedures that serve
// it, and keeps raised events in a bounded first-in, first-out queue. Bindings are made once per
// control from the form description; a lookup tries them before the default name. This table is
// indexed by the value of EventKind, so its order must follow the enum.
constexpr std::array<std::string_view, 21> kSuffixes = {
    "_INITMENU", "_ON",    "_CHANGE",   "_START",      "_END",        "_SETFOCUS",  "_KILLFOCUS",
    "_RESIZE",   "_CLICK", "_DBLCLICK", "_MOUSEDOWN",  "_MOUSEUP",    "_MOUSEMOVE", "_UPDATED",
    "_DONE",     "_TIMER", "_ABORTDOC", "_QUERYCLOSE", "_NOTIFYICON", "_DROPFILES", "_MOUSEWHEEL",
};

}  // namespace

std::string_view suffixOf(EventKind kind) { return kSuffixes[static_cast<std::size_t>(kind)]; }

std::optional<EventKind> kindOfEventName(std::string_view eventName) {
  // The longest matching suffix wins: "_DBLCLICK" over "_CLICK".
  std::optional<EventKind> best;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < kSuffixes.size(); ++i) {
    const std::string_view suffix = kSuffixes[i];
    // The name must be longer than the suffix: a bare "_CLICK" has no control part and gives no
    // kind.
    if (eventName.size() > suffix.size() && eventName.ends_with(suffix) &&
        suffix.size() > bestLength) {
      best = static_cast<EventKind>(i);
      bestLength = suffix.size();
    }
  }
  return best;
}

Bindings::Bindings(std::string_view controlName, std::span<const std::string_view> eventNames,
                   const ProcedureTable& procedures)
    : upperName_(upperName(controlName)) {
  for (std::string_view name : eventNames) {
    if (name.empty()) continue;
    const auto kind = kindOfEventName(name);
    // Filtering here lets procedureFor return a bound name without looking it up again, as long as
    // the procedure table stays the same.
    if (kind && procedures.contains(name)) bound_.emplace_back(*kind, std::string(name));
  }
}

std::optional<std::string> Bindings::procedureFor(EventKind kind,
                                                  const ProcedureTable& procedures) const {
  for (const auto& [boundKind, name] : bound_) {
    // When two bindings share a kind, the one listed first wins.
    if (boundKind == kind) return name;
  }
  std::string defaultName = upperName_ + std::string(suffixOf(kind));
  if (procedures.contains(defaultName)) return defaultName;
  return std::nullopt;
}

bool EventQueue::push(const PendingEvent& event) {
  // A full queue keeps its older events and refuses the new one.
  if (pending_.size() >= kCapacity) return false;
  pending_.push_back(event);
  return true;
}

std::optional<PendingEvent> EventQueue::takeOldest() {
  if (pending_.empty()) return std::nullopt;
  PendingEvent e = pending_.front();
  pending_.pop_front();
  return e;
}

std::optional<std::vector<Bindings>> bindingsOf(const FormDescription& form,
                                                const ProcedureTable& procedures) {
  std::vector<Bindings> bindings;
  bindings.reserve(form.controls.size());
  for (const ControlDescription& c : form.controls) {
    if (!isValidName(c.name)) return std::nullopt;
    // One entry per control, in order, because PendingEvent::control indexes this vector.
    bindings.emplace_back(c.name, c.events, procedures);
  }
  return bindings;
}

}  // namespace forms
