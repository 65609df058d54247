// SPDX-License-Identifier: MIT
// Run-time errors: how a failing toolkit operation stops the procedure that
// called it. The toolkit that delivers events catches it, shows the warning
// box with the number and the caller's position, and ends the run.
#pragma once

#include <source_location>

namespace forms {

namespace error {
inline constexpr int kInvalidArgument = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOperationFailed = 27;
inline constexpr int kNoHandler = 55;
inline constexpr int kNotFound = 63;
inline constexpr int kBadProgram = 71;
inline constexpr int kNotReady = 72;
inline constexpr int kAccessDenied = 75;
inline constexpr int kNoSuchForm = 1000;
inline constexpr int kNotAForm = 1002;
inline constexpr int kNoSuchControl = 1013;
}  // namespace error

struct RuntimeError {
  int number;
  std::source_location where;
};

[[noreturn]] inline void raise(int number, std::source_location where) {
  throw RuntimeError{number, where};
}

}  // namespace forms
