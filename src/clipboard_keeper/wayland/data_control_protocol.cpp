// SPDX-License-Identifier: MIT
// The wlr-data-control interfaces, as wayland-scanner writes them (C that is
// also C++), built with the keeper by the same compiler. The header comes
// first so that the interfaces are declared extern and keep their external
// linkage in C++.
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-protocol.c"
