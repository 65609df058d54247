// SPDX-License-Identifier: MIT
// What a process that only waits can give back of its resident memory.
#pragma once

namespace desktop {

// Returns freed heap to the system and asks the kernel to page out the
// file-backed pages that only this process maps (code and read-only data of
// libraries, fonts): they are clean, so nothing is lost, and what is needed
// again is read back on demand. For a process that has closed its windows
// and now only waits. Anonymous memory stays where it is (without swap it
// could not go anywhere), and so do pages other processes map too. Does
// nothing on a kernel without MADV_PAGEOUT (before Linux 5.4).
void releaseResidentPages();

}  // namespace desktop
