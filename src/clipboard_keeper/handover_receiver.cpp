// SPDX-License-Identifier: MIT
#include "clipboard_keeper/handover_receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "clipboard_keeper/handover.h"

namespace clipboard_keeper {
namespace {

// Reads exactly `size` bytes; false on end of input or error.
bool readFully(int fd, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool startedByProgram() {
  return ::fcntl(kTextFd, F_GETFD) >= 0 && ::fcntl(kReadyFd, F_GETFD) >= 0;
}

bool leaveStarter() {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child > 0) ::_exit(0);
  return ::chdir("/") == 0;
}

std::optional<std::string> readHandover(int fd) {
  std::string header(kHeaderSize, '\0');
  if (!readFully(fd, header.data(), header.size())) return std::nullopt;
  const auto size = decodeHeader(header);
  if (!size) return std::nullopt;
  std::string text(static_cast<std::size_t>(*size), '\0');
  if (!readFully(fd, text.data(), text.size())) return std::nullopt;
  return text;
}

bool programWaits(int fd) {
  pollfd p{fd, 0, 0};
  for (;;) {
    const int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    // A pipe's writing end reports an error once its reader has gone.
    return r == 0 || (r > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL)));
  }
}

bool tellReady(int fd) {
  for (;;) {
    const ssize_t n = ::write(fd, &kReadyByte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;  // the program stopped waiting (EPIPE) or the pipe is not there
  }
}

}  // namespace clipboard_keeper
