// SPDX-License-Identifier: MIT
// Control names: the one rule for how FindControl and the event bindings
// compare and check them, shared by every toolkit and the tests' scripted one.
//
// A name has 1 to 21 characters; letter case does not count (ASCII letters
// only: names are ASCII). The default procedure of an event is the control's
// name in upper case plus the event's suffix.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace forms {

inline constexpr std::size_t kMaxNameLength = 21;

// 1 to kMaxNameLength bytes.
bool isValidName(std::string_view name);
// Equal but for the case of ASCII letters.
bool sameName(std::string_view a, std::string_view b);
// The name with its ASCII letters in upper case.
std::string upperName(std::string_view name);

}  // namespace forms
