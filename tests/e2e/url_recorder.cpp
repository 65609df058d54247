// SPDX-License-Identifier: MIT
// A stand-in web browser for the tests under Wine, registered as the handler
// of http addresses in the test's prefix: it appends the address it is given
// (its one argument), as UTF-8, with a line break, to the file that
// ZORVANE_URL_LOG names.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  wchar_t log[MAX_PATH];
  if (!argv || argc < 2 || !GetEnvironmentVariableW(L"ZORVANE_URL_LOG", log, MAX_PATH)) return 2;
  std::wstring address = argv[1];
  const int n = WideCharToMultiByte(CP_UTF8, 0, address.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, address.c_str(), -1, utf8.data(), n, nullptr, nullptr);
  FILE* out = _wfopen(log, L"ab");
  if (!out) return 3;
  std::fprintf(out, "%s\n", utf8.c_str());
  std::fclose(out);
  return 0;
}
