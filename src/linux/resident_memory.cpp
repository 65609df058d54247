// SPDX-License-Identifier: MIT
#include "linux/resident_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

namespace desktop {

void releaseResidentPages() {
  ::malloc_trim(0);
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return;
  char line[4096];
  while (std::fgets(line, sizeof line, maps)) {
    // Perms, offset and device are matched but not stored, so a full line counts three
    // conversions: "1000-3000 r--p 0 08:01 42" gives 0x1000, 0x3000 and 42, and madvise gets a
    // length of 0x2000.
    unsigned long start = 0, end = 0, inode = 0;
    // start-end perms offset device inode path; inode 0: anonymous memory.
    if (std::sscanf(line, "%lx-%lx %*s %*s %*s %lu", &start, &end, &inode) != 3) continue;
    if (inode == 0) continue;
    ::madvise(reinterpret_cast<void*>(static_cast<std::uintptr_t>(start)), end - start,
              MADV_PAGEOUT);
  }
  std::fclose(maps);
}

}  // namespace desktop
