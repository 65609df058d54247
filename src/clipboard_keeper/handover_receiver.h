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

// Writes the ready byte. False when the program has stopped waiting (the
// pipe's reader is gone), in which case the keeper should leave.
bool tellReady(int fd);

// A keeper's whole run, whatever it keeps the text with: `Keeper` has
// `bool own(std::string text)` (takes the selection, true once it has it)
// and `void serve()` (answers until the selection is lost). Returns the
// process's exit status; `name` is for the one line a start by hand gets.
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
  if (!keeper.own(std::move(*text))) return 1;
  // When the program has stopped waiting it has gone on without us: leave,
  // which also gives up the selection.
  const bool awaited = tellReady(kReadyFd);
  ::close(kReadyFd);
  if (!awaited) return 0;
  keeper.serve();
  return 0;
}

}  // namespace clipboard_keeper
