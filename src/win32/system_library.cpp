// SPDX-License-Identifier: MIT
#include "win32/system_library.h"

namespace forms::win32 {

// Reuses a module already in the process, otherwise loads it from System32; no FreeLibrary
// follows, so a loaded library stays.
FARPROC systemLibraryFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace forms::win32
