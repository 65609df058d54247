// SPDX-License-Identifier: MIT
// Where the running program's executable is, as the kernel tells it
// (/proc/self/exe), for finding the files installed beside it.
#pragma once

#include <string>

namespace desktop {

// The absolute path of the running executable; empty when it cannot be read.
std::string ownExecutablePath();

}  // namespace desktop
