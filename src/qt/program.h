// SPDX-License-Identifier: MIT
// The program's run now belongs to the toolkit interface (toolkit/program.h),
// shared by the Qt and the Win32 toolkits; this name stays for the sources
// that still include it.
#pragma once

#include "toolkit/program.h"
