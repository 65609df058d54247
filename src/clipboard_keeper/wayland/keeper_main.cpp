// SPDX-License-Identifier: MIT
// zorvane-clipboard-keeper-wayland: holds the program's clipboard text on a
// Wayland compositor that offers data control (zwlr_data_control_manager_v1:
// sway and the other wlroots desktops, KDE Plasma) after the program has
// ended, until another client sets the clipboard.
//
// Started by the program exactly as the X11 keeper is (handover.h), it
// leaves its starter, reads the text, binds the compositor's data-control
// manager and the first seat, sets the selection to a source of its own and,
// once the compositor has taken it (a round trip without error), says it is
// ready. It then writes the text to every client that asks for it and ends
// when its source is cancelled (another client set the selection) and the
// writes in progress are done, or when the compositor goes away. Without data
// control it gives up at once and the program keeps the clipboard itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard_keeper/handover.h"
#include "clipboard_keeper/handover_receiver.h"
#include "clipboard_keeper/transfer_deadlines.h"
#include "clipboard_keeper/wayland/text_offer.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace clipboard_keeper {
namespace {

// One client's request being written: the bytes left and the pipe.
struct Transfer {
  int fd;
  const std::string* bytes;
  std::size_t done;
  Clock::time_point deadline;
};

// At most this many requests are written at a time; the others wait their
// turn, so that each pass of the loop is short and the compositor's events
// are read without delay.
constexpr std::size_t kTransfersInFlight = 32;

class Keeper {
 public:
  Keeper() = default;
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;
  ~Keeper();

  // Connects and finds the data-control manager and the seat. False when
  // there is no compositor or it offers no data control.
  bool connect();
  // Sets the selection to the text and checks that the compositor took it.
  bool own(std::string text);
  // Writes the text to whoever asks, until the source is cancelled and no
  // write is left, or the compositor goes away.
  void serve();

 private:
  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
  static void onSend(void* data, zwlr_data_control_source_v1*, const char* mimeType, int32_t fd);
  static void onCancelled(void* data, zwlr_data_control_source_v1*);
  static void onDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*);
  static void onSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*);
  static void onFinished(void* data, zwlr_data_control_device_v1*);

  // Reads and handles every event the compositor has sent, without
  // waiting: a compositor drops a client whose socket it cannot write to,
  // and a burst of readers brings one request (and one pipe) each. False
  // when the compositor has gone.
  bool readAllEvents();
  void queueTransfer(std::string_view mimeType, int fd);
  // Moves waiting requests into the ones being written, up to the bound.
  void startWaitingTransfers();
  // Writes what each pipe takes now; finished and broken ones are closed.
  void writeTransfers(const std::vector<pollfd>& ready);
  void expireTransfers();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  // Offers the compositor announces on the device (our own selection among
  // them); each is destroyed once a newer selection replaces it.
  std::vector<zwlr_data_control_offer_v1*> offers_;
  std::optional<TextOffer> offer_;
  std::vector<Transfer> transfers_;  // being written
  // Requests not yet started: their pipes, and the bytes each asked for.
  std::deque<int> waiting_;
  std::deque<const std::string*> waitingTypes_;
  bool owner_ = false;
  bool deviceGone_ = false;
};

Keeper::~Keeper() {
  for (const Transfer& t : transfers_) ::close(t.fd);
  for (const int fd : waiting_) ::close(fd);
  for (auto* o : offers_) zwlr_data_control_offer_v1_destroy(o);
  if (source_) zwlr_data_control_source_v1_destroy(source_);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) wl_display_disconnect(display_);
}

void Keeper::onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                      std::uint32_t) {
  auto* self = static_cast<Keeper*>(data);
  const std::string_view iface(interface);
  if (iface == zwlr_data_control_manager_v1_interface.name && !self->manager_) {
    // Version 1: the clipboard only, no primary selection events.
    self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
  } else if (iface == wl_seat_interface.name && !self->seat_) {
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void Keeper::onSend(void* data, zwlr_data_control_source_v1*, const char* mimeType, int32_t fd) {
  static_cast<Keeper*>(data)->queueTransfer(mimeType, fd);
}

void Keeper::onCancelled(void* data, zwlr_data_control_source_v1*) {
  static_cast<Keeper*>(data)->owner_ = false;
}

void Keeper::onDataOffer(void* data, zwlr_data_control_device_v1*,
                         zwlr_data_control_offer_v1* offer) {
  static_cast<Keeper*>(data)->offers_.push_back(offer);
}

void Keeper::onSelection(void* data, zwlr_data_control_device_v1*,
                         zwlr_data_control_offer_v1* offer) {
  auto* self = static_cast<Keeper*>(data);
  std::erase_if(self->offers_, [&](zwlr_data_control_offer_v1* o) {
    if (o == offer) return false;
    zwlr_data_control_offer_v1_destroy(o);
    return true;
  });
}

void Keeper::onFinished(void* data, zwlr_data_control_device_v1*) {
  // The seat has gone: nobody can paste from this device any more.
  auto* self = static_cast<Keeper*>(data);
  self->deviceGone_ = true;
  self->owner_ = false;
}

bool Keeper::connect() {
  static const wl_registry_listener registryListener{&onGlobal, &onGlobalRemove};
  // Each request waiting its turn holds a pipe: as many as the system lets
  // a process have, rather than the 1024 a desktop session usually starts
  // with (a descriptor over the limit would end the connection).
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  display_ = wl_display_connect(nullptr);
  if (!display_) return false;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  return wl_display_roundtrip(display_) >= 0 && manager_ && seat_;
}

bool Keeper::own(std::string text) {
  static const zwlr_data_control_source_v1_listener sourceListener{&onSend, &onCancelled};
  static const zwlr_data_control_device_v1_listener deviceListener{&onDataOffer, &onSelection,
                                                                   &onFinished, nullptr};
  offer_.emplace(std::move(text));
  source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
  zwlr_data_control_source_v1_add_listener(source_, &sourceListener, this);
  for (const std::string& type : offer_->mimeTypes()) {
    zwlr_data_control_source_v1_offer(source_, type.c_str());
  }
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &deviceListener, this);
  zwlr_data_control_device_v1_set_selection(device_, source_);
  owner_ = true;
  // The compositor has handled the request, and raised no error, once a
  // round trip has come back.
  return wl_display_roundtrip(display_) >= 0 && owner_ && !deviceGone_;
}

void Keeper::queueTransfer(std::string_view mimeType, int fd) {
  const std::string* bytes = offer_ ? offer_->bytesFor(mimeType) : nullptr;
  if (!bytes || bytes->empty() || ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
    ::close(fd);  // a refused type reads as empty
    return;
  }
  // Requests of different types wait in separate turns of the queue: the
  // bytes go with each pipe.
  waiting_.push_back(fd);
  waitingTypes_.push_back(bytes);
}

void Keeper::startWaitingTransfers() {
  while (transfers_.size() < kTransfersInFlight && !waiting_.empty()) {
    transfers_.push_back(
        Transfer{waiting_.front(), waitingTypes_.front(), 0, Clock::now() + kTransferIdle});
    waiting_.pop_front();
    waitingTypes_.pop_front();
  }
}

void Keeper::writeTransfers(const std::vector<pollfd>& ready) {
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    const auto p =
        std::find_if(ready.begin(), ready.end(), [&](const pollfd& f) { return f.fd == it->fd; });
    bool finished = false;
    if (p != ready.end() && (p->revents & (POLLERR | POLLHUP | POLLNVAL))) {
      finished = true;  // the reader has gone
    } else if (p != ready.end() && (p->revents & POLLOUT)) {
      const ssize_t n = ::write(it->fd, it->bytes->data() + it->done, it->bytes->size() - it->done);
      if (n > 0) {
        it->done += static_cast<std::size_t>(n);
        it->deadline = Clock::now() + kTransferIdle;
        finished = it->done == it->bytes->size();
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        finished = true;
      }
    }
    if (finished) {
      ::close(it->fd);
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
}

void Keeper::expireTransfers() {
  const auto now = Clock::now();
  std::erase_if(transfers_, [&](const Transfer& t) {
    if (t.deadline > now) return false;
    ::close(t.fd);
    return true;
  });
}

bool Keeper::readAllEvents() {
  for (;;) {
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) return false;
    }
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    const int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) {
      wl_display_cancel_read(display_);
      continue;
    }
    if (r <= 0 || !(p.revents & POLLIN)) {
      wl_display_cancel_read(display_);
      return r == 0 || !(p.revents & (POLLERR | POLLHUP | POLLNVAL));
    }
    if (wl_display_read_events(display_) < 0) return false;
    if (wl_display_dispatch_pending(display_) < 0) return false;
  }
}

void Keeper::serve() {
  std::vector<pollfd> fds;
  while (owner_ || !transfers_.empty() || !waiting_.empty()) {
    if (!readAllEvents()) return;
    startWaitingTransfers();
    if (!owner_ && transfers_.empty()) return;
    // Requests the socket did not take yet go out once it can take them.
    short events = POLLIN;
    if (wl_display_flush(display_) < 0) {
      if (errno != EAGAIN) return;
      events |= POLLOUT;
    }
    // Nothing is queued unread now, so waiting on the socket is safe.
    fds.assign(1, pollfd{wl_display_get_fd(display_), events, 0});
    for (const Transfer& t : transfers_) fds.push_back(pollfd{t.fd, POLLOUT, 0});
    const int r = ::poll(fds.data(), fds.size(), pollTimeoutMs(transfers_));
    if (r < 0 && errno != EINTR) return;
    if (r > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
      return;  // the compositor went away
    }
    if (r > 0) writeTransfers(fds);
    expireTransfers();
  }
}

}  // namespace
}  // namespace clipboard_keeper

int main() {
  return clipboard_keeper::runKeeper<clipboard_keeper::Keeper>("zorvane-clipboard-keeper-wayland");
}
