// SPDX-License-Identifier: MIT
// The X11 targets of the clipboard text while this process itself holds it
// (through Qt, before a keeper takes it over or when none does), kept to
// those whose bytes are right.
//
// For a text, Qt's X11 clipboard offers text/plain, UTF8_STRING, STRING and
// TEXT. The first two are the UTF-8 bytes. STRING is Latin-1 by definition,
// but Qt fills it with "?" for every character Latin-1 lacks (all Japanese),
// and answers TEXT with the same bytes under the type TEXT, which names no
// encoding (a GTK client cannot read it); a target it does not offer gets a
// success without a value. So, as the keepers do (clipboard_keeper/
// text_types.h), STRING is offered only when the text has a Latin-1 form,
// and TEXT not at all, since Qt cannot fill it right. The requests are
// sorted here before Qt sees them: TARGETS is answered with the list of
// targets(), a target not on it is refused (also as a part of a MULTIPLE
// request, whose other parts Qt answers), and Qt answers the rest.
#pragma once

#include <QAbstractNativeEventFilter>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clipboard_keeper/text_types.h"

namespace desktop {

namespace x11_text_requests {

// What becomes of a request for one target of the text.
enum class Answer {
  kQt,       // offered, and Qt's answer is right
  kRefused,  // not offered
  kTargets,  // TARGETS: the list of targets() instead of Qt's
};

Answer answerFor(std::string_view target, const clipboard_keeper::TextForms& text);
// The targets offered for the text.
std::vector<std::string_view> targets(const clipboard_keeper::TextForms& text);

}  // namespace x11_text_requests

// Answers the requests above on Qt's X connection for as long as it is
// installed; the text is the one Qt's clipboard holds.
class X11TextRequests : public QAbstractNativeEventFilter {
 public:
  X11TextRequests() = default;
  X11TextRequests(const X11TextRequests&) = delete;
  X11TextRequests& operator=(const X11TextRequests&) = delete;
  ~X11TextRequests() override { remove(); }

  // Starts answering for this text (Qt's clipboard gets it right after).
  void install(std::string_view utf8);
  void remove();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Qt's connection's atoms, interned once.
  struct Atoms {
    std::uint32_t clipboard = 0, multiple = 0, targets = 0, utf8String = 0, textPlain = 0,
                  timestamp = 0;
  };
  std::array<std::pair<std::string_view, std::uint32_t>, 6> known() const;
  std::string_view nameOf(std::uint32_t target) const;
  std::uint32_t atomOf(std::string_view name) const;

  std::optional<clipboard_keeper::TextForms> text_;
  Atoms atoms_;
  bool installed_ = false;
};

}  // namespace desktop
