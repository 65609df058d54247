// SPDX-License-Identifier: MIT
#include "linux/program_path.h"

#include <unistd.h>

namespace desktop {

std::string ownExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path silently, so a completely filled buffer counts as failure rather
  // than giving a shortened path.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace desktop
