// SPDX-License-Identifier: MIT
// The keeper's side of the hand-over (handover.h), the same for every
// display server: leave the process the program started, read the text, say
// that the selection is ours.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "clipboard_keeper/handover.h"

namespace clipboard_keeper {

// True when the hand-over's pipes are there (fds 3 and 4): the keeper was
// started by the program, not by hand.
bool startedByProgram();

// Leaves the process that the program started, so that the program reaps it
// at once and the keeper belongs to nobody's list of children: the process
// forks, the parent ends, and the child carries on in "/". False when the
// fork fails.
bool leaveStarter();

// The whole text, or nothing when the header is not ours, the length is
// over the bound, or the writer stopped short.
std::optional<std::string> readHandover(int fd);

// Whether the program still waits for the ready byte (the ready pipe's
// reader is there). One that has stopped waiting keeps the text itself.
bool programWaits(int fd);

// Writes the ready byte. False when the program has stopped waiting (the
// pipe's reader is gone).
bool tellReady(int fd);

// A keeper's whole run, whatever it keeps the text with: `Keeper` has
// `bool connect()` (reaches the display server), `bool own(std::string
// text)` (takes the selection, true once it has it) and `void serve()`
// (answers until the selection is lost). Returns the process's exit status;
// `name` is for the one line a start by hand gets.
template <typename Keeper>
int runKeeper(const char* name) {
  ::signal(SIGPIPE, SIG_IGN);
  if (!startedByProgram()) {
    std::fprintf(stderr, "%s: started by zorvane only\n", name);
    return 2;
  }
  if (!leaveStarter()) return 1;

  auto text = readHandover(kTextFd);
  ::close(kTextFd);
  if (!text) return 1;
  Keeper keeper;
  if (!keeper.connect()) return 1;
  // A keeper that comes after the program stopped waiting leaves the
  // clipboard alone: the program serves the text itself, and another
  // program may have copied something since.
  if (!programWaits(kReadyFd) || !keeper.own(std::move(*text))) return 1;
  // When the program stopped waiting in the moment since, we have taken the
  // selection over from it (it held the same text): serve it all the same,
  // so that the clipboard is not left empty.
  tellReady(kReadyFd);
  ::close(kReadyFd);
  keeper.serve();
  return 0;
}

}  // namespace clipboard_keeper
