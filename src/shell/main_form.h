// SPDX-License-Identifier: MIT
// The application shell: the main form's description, the table of event
// procedures, the start-up code and the web links.
//
//   main.cpp --> forms::runProgram(MAINFORM, eventProcedures, MAIN)
//   MAIN (start_up.h) --> WaitEvents forever --> procedures of event_procedures.h
#pragma once

#include "toolkit/form_description.h"

namespace shell {

// `MAINFORM`: the window and its 44 controls, in creation order.
const forms::FormDescription& mainFormDescription();

}  // namespace shell
