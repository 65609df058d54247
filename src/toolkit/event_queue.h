// SPDX-License-Identifier: MIT
// Events: how a user action on a control reaches an event procedure.
//
// A raised event is queued only if a procedure serves it: first the control's
// own binding for that kind (from the form description), else the procedure
// of the default name (control name in upper case + the kind's suffix).
// WaitEvents takes events off the queue one at a time, oldest first. At most
// 64 are pending; one raised beyond that is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form_description.h"
#include "toolkit/toolkit.h"

namespace forms {

enum class EventKind {
  InitMenu,
  On,
  Change,
  Start,
  End,
  SetFocus,
  KillFocus,
  Resize,
  Click,
  DblClick,
  MouseDown,
  MouseUp,
  MouseMove,
  Updated,
  Done,
  Timer,
  AbortDoc,
  QueryClose,
  NotifyIcon,
  DropFiles,
  MouseWheel,
};

// "_ON" for EventKind::On, and so on.
std::string_view suffixOf(EventKind kind);
// The kind an event name ends in ("RADIO_ON" → On), if any.
std::optional<EventKind> kindOfEventName(std::string_view eventName);

// The program's event procedures by name; names compare exactly.
using ProcedureTable = std::map<std::string, Procedure, std::less<>>;

// Which procedure serves which event of one control.
class Bindings {
 public:
  // Records every listed event name whose procedure exists.
  Bindings(std::string_view controlName, std::span<const std::string_view> eventNames,
           const ProcedureTable& procedures);
  // The procedure name for an event of this control, if any.
  std::optional<std::string> procedureFor(EventKind kind, const ProcedureTable& procedures) const;

 private:
  std::string upperName_;
  std::vector<std::pair<EventKind, std::string>> bound_;
};

// The bindings of each control of `form`, in its order; nothing when a
// control's name is not a valid name (the form cannot be opened).
std::optional<std::vector<Bindings>> bindingsOf(const FormDescription& form,
                                                const ProcedureTable& procedures);

struct PendingEvent {
  FormRef form;
  std::size_t control;  // index into the form's bindings
  EventKind kind;
};

class EventQueue {
 public:
  static constexpr std::size_t kCapacity = 64;

  // Queues the event; false when it was dropped because 64 are pending.
  bool push(const PendingEvent& event);
  std::optional<PendingEvent> takeOldest();
  bool empty() const { return pending_.empty(); }
  std::size_t size() const { return pending_.size(); }

 private:
  std::deque<PendingEvent> pending_;
};

}  // namespace forms
