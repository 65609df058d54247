// SPDX-License-Identifier: MIT
// How long a keeper waits for a requestor that stops taking the text, and so
// how long it may block waiting for events: the same on X11 and Wayland.
#pragma once

#include <algorithm>
#include <chrono>

namespace clipboard_keeper {

using Clock = std::chrono::steady_clock;

// A requestor that stops fetching what it asked for is given up after this
// long without progress.
inline constexpr auto kTransferIdle = std::chrono::seconds(10);

// The poll timeout: none (-1) while nothing is in progress, else until the
// earliest transfer's `deadline` (a Clock::time_point) has passed.
template <typename Transfers>
int pollTimeoutMs(const Transfers& transfers) {
  if (transfers.empty()) return -1;
  auto earliest = transfers.front().deadline;
  for (const auto& t : transfers) earliest = std::min(earliest, t.deadline);
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(earliest - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left + 1, 0, 60'000));
}

}  // namespace clipboard_keeper
