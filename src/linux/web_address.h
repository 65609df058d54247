// SPDX-License-Identifier: MIT
// OpenDocument: hands a web address (or a local document) to the program the
// desktop associates with it, the way the desktop itself opens one.
//
//   Text arguments --cut at NUL, checked, CP932 -> UTF-8--> DocumentRequest
//   DocumentRequest --Launcher--> the desktop's handler (GIO: the default
//                                 application for the address's scheme, or the
//                                 desktop portal inside a sandbox)
//   refusal --errorNumberFor--> run-time error number
//
// The address is never put into a shell or a command line of ours: GIO starts
// the handler from its desktop entry with the address as one argument.
// libgio is loaded on the first call only, so a run that opens no link does
// not pay for it at start-up.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "text/text.h"

namespace desktop {

// What is handed to the desktop, in UTF-8.
struct DocumentRequest {
  std::string target;        // the address or path, up to its first NUL byte
  bool isAddress = false;    // target begins with a URI scheme ("http:", "mailto:", ...)
  std::string directory;     // working directory for the started program; empty: none
  bool waitForExit = false;  // the caller wants the started program's process id
};

// How the hand-over went: 0 or a run-time error number, and, when the caller
// asked for it and the handler was started as a process of its own, its id.
struct LaunchOutcome {
  int error = 0;
  pid_t process = 0;
};

using Launcher = std::function<LaunchOutcome(const DocumentRequest&)>;

// The desktop's handler through GIO, loaded on first use. Without libgio on
// the system every request fails with 55 (no handler).
LaunchOutcome launchWithDesktop(const DocumentRequest& request);

// The error domains a refusal can come from, and the number each reason takes.
enum class RefusalDomain { kIo, kSpawn, kDBus, kOther };
// `code` is the domain's own code (GIOErrorEnum, GSpawnError, GDBusError).
int errorNumberFor(RefusalDomain domain, int code);

// OpenDocument's semantics: 0 when the desktop has taken the request over, or
// the run-time error number. show must be 0 to 11 and wait 0 or 1 (else 5);
// every text is used up to its first NUL byte. With wait 1 the call returns
// once the started program has ended, handling the application's events
// meanwhile; a handler reached over D-Bus or the portal has no process of its
// own to wait for, and then the call returns after the hand-over.
// parameters and hotKey have no counterpart for a document on this desktop
// and are not used; show is not used either (the handler is started without an
// activation token, so it does not take the focus from the form).
int openDocument(const text::Text& file, const text::Text& parameters, int show, int wait,
                 const text::Text& verb, const text::Text& directory, int hotKey);

// The same with the hand-over done by `launcher` (tests).
int openDocumentWith(const Launcher& launcher, const text::Text& file, const text::Text& parameters,
                     int show, int wait, const text::Text& verb, const text::Text& directory,
                     int hotKey);

}  // namespace desktop
