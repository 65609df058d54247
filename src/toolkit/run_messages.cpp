// SPDX-License-Identifier: MIT
#include "toolkit/run_messages.h"

namespace forms {
namespace {

std::string fileNameOf(const std::string& path) {
  // Both slashes count on every platform: "src/a\b.cpp" gives "b.cpp", and a path without either
  // is returned whole.
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string runtimeErrorText(const RuntimeError& e) {
  return "\n" + fileNameOf(e.where.file_name()) + " [" + std::to_string(e.where.line()) +
         "行]:エラー[" + std::to_string(e.number) + "]";
}

std::string breakText(const std::source_location& where) {
  return "\n中断しました " + fileNameOf(where.file_name()) + "[" + std::to_string(where.line()) +
         "行] \n任意のキーを押してください";
}

std::string faultText() { return "続行不可能なエラーが発生しました (モジュール名不明) [0行]\n"; }

std::string programNameOf(const std::string& executablePath) {
  std::string name = fileNameOf(executablePath);
  // The directory is already gone, so a dot in a folder name cannot cut the result. Only the last
  // dot counts: "tool.v2.exe" becomes "tool.v2", and ".tool" becomes empty.
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace forms
