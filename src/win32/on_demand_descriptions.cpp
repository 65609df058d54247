// SPDX-License-Identifier: MIT
#include "win32/on_demand_descriptions.h"

#include <algorithm>

#include "win32/annotations.h"

namespace forms::win32 {

// Keeps two texts per window, the one wanted and the one last handed to the service, and calls the
// service only where they differ. Before the first asked(), set() merely stores; afterwards it
// passes changes on at once.
OnDemandDescriptions::OnDemandDescriptions()
    : OnDemandDescriptions(Service{
          [](HWND w, const std::wstring& text, bool announce) { describe(w, text, announce); },
          forgetAnnotations}) {}

OnDemandDescriptions::OnDemandDescriptions(Service service) : service_(std::move(service)) {}

void OnDemandDescriptions::set(HWND window, std::wstring text) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [window](const Entry& e) { return e.window == window; });
  if (it == entries_.end()) it = entries_.insert(entries_.end(), Entry{window, {}, {}});
  it->wanted = std::move(text);
  // A new entry has an empty told, so an empty text for a window not yet known calls nothing.
  if (asked_ && it->wanted != it->told) {
    service_.describe(window, it->wanted, true);
    it->told = it->wanted;
  }
}

void OnDemandDescriptions::asked() {
  if (asked_) return;
  asked_ = true;
  for (Entry& e : entries_) {
    if (e.wanted == e.told) continue;
    service_.describe(e.window, e.wanted, false);
    e.told = e.wanted;
  }
}

void OnDemandDescriptions::forget() {
  for (Entry& e : entries_) {
    if (!e.told.empty()) service_.forget(e.window);
    // Only told is emptied; wanted and asked_ stay, so a later set() describes the window again
    // even with the same text.
    e.told.clear();
  }
}

std::wstring OnDemandDescriptions::toldOf(HWND window) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [window](const Entry& e) { return e.window == window; });
  return it == entries_.end() ? std::wstring() : it->told;
}

}  // namespace forms::win32
