// SPDX-License-Identifier: MIT
#include "toolkit/names.h"

#include <algorithm>

namespace forms {
namespace {

// Checks, compares and upper-cases names with plain ASCII arithmetic, so the locale has no say and
// bytes outside a to z pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool isValidName(std::string_view name) { return !name.empty() && name.size() <= kMaxNameLength; }

bool sameName(std::string_view a, std::string_view b) {
  // The size test must come first: std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

std::string upperName(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

}  // namespace forms
