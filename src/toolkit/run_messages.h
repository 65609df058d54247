// SPDX-License-Identifier: MIT
// The texts of the boxes a toolkit shows of its own, the same on every
// platform, in UTF-8: the run-time error, the break, and the program's name
// that captions them (followed by ".EXE").
#pragma once

#include <source_location>
#include <string>

#include "toolkit/runtime_error.h"

namespace forms {

// "\n<unit> [<line>行]:エラー[<number>]", the unit being the source file's
// name without its directory.
std::string runtimeErrorText(const RuntimeError& error);
// "\n中断しました <unit>[<line>行] \n任意のキーを押してください".
std::string breakText(const std::source_location& where);

// The text of the box for a fault that escaped every procedure; nothing tells
// where it arose.
std::string faultText();

// The executable's file name without its directory (either slash) and
// without the part from its last dot on.
std::string programNameOf(const std::string& executablePath);

}  // namespace forms
