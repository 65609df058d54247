// SPDX-License-Identifier: MIT
#include "win32/clipboard.h"

#include <cstring>

#include "toolkit/runtime_error.h"

namespace forms::win32 {
namespace {

constexpr LCID kJapanese = 0x0411;

// Another program may hold the clipboard for a moment; a few short tries.
bool openClipboard(HWND owner) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

HGLOBAL globalCopy(const void* data, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return nullptr;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, data, size);
  GlobalUnlock(memory);
  return memory;
}

// Hands `memory` to the clipboard, which then owns it.
bool place(UINT format, HGLOBAL memory) {
  if (!memory) return false;
  if (!SetClipboardData(format, memory)) {
    GlobalFree(memory);
    return false;
  }
  return true;
}

}  // namespace

void clearClipboard(HWND owner) {
  if (!openClipboard(owner)) return;
  EmptyClipboard();
  CloseClipboard();
}

int setClipboardText(HWND owner, const std::wstring& wide, const std::string& codePageBytes) {
  // Everything is made before the clipboard is touched, so that a shortage of
  // memory leaves it as it was.
  HGLOBAL unicode = globalCopy(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  HGLOBAL ansi = globalCopy(codePageBytes.c_str(), codePageBytes.size() + 1);
  const LCID locale = kJapanese;
  HGLOBAL localeData = globalCopy(&locale, sizeof locale);
  if (!unicode || !ansi || !localeData) {
    for (HGLOBAL m : {unicode, ansi, localeData}) {
      if (m) GlobalFree(m);
    }
    return error::kOutOfMemory;
  }
  if (!openClipboard(owner)) {
    for (HGLOBAL m : {unicode, ansi, localeData}) GlobalFree(m);
    return 0;
  }
  EmptyClipboard();
  place(CF_UNICODETEXT, unicode);
  place(CF_TEXT, ansi);
  place(CF_LOCALE, localeData);
  CloseClipboard();
  return 0;
}

}  // namespace forms::win32
