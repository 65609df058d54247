// SPDX-License-Identifier: MIT
#include "linux/x11_text_requests.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

#include "clipboard_keeper/x11/selection_notify.h"
#include "linux/x11_connection.h"

namespace desktop {

namespace x11_text_requests {

using clipboard_keeper::TextForm;
using clipboard_keeper::TextForms;

// Steps in front of Qt for requests on the clipboard selection while a text is installed. A
// requested atom is turned into a name, the name is judged against the targets the text can offer,
// and the verdict decides whether Qt answers, the request is refused, or the target list is sent
// from here. The filter returns true when it has answered itself and false to pass the event on to
// Qt. install must come first, since it fills the atoms and the text the filter works from.
Answer answerFor(std::string_view target, const TextForms& text) {
  if (target == "TARGETS") return Answer::kTargets;
  for (std::string_view offered : targets(text)) {
    if (offered == target) return Answer::kQt;
  }
  return Answer::kRefused;
}

// A text with a Latin-1 form gets six targets, a Japanese one five. Each name here must also stand
// in known(), or atomOf would put XCB_NONE into the list sent.
std::vector<std::string_view> targets(const TextForms& text) {
  std::vector<std::string_view> list{"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING",
                                     "text/plain"};
  if (text.resolve(TextForm::kLatin1)) list.emplace_back("STRING");
  return list;
}

}  // namespace x11_text_requests

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// XCB_NONE as the property means refusal. The flush also sends any property change queued before
// the notice.
void reply(xcb_connection_t* c, const xcb_selection_request_event_t& request, xcb_atom_t property) {
  clipboard_keeper::sendSelectionNotify(c, request, property);
  xcb_flush(c);
}

}  // namespace

// The targets this filter knows by name, with their atoms on Qt's connection.
std::array<std::pair<std::string_view, std::uint32_t>, 6> X11TextRequests::known() const {
  return {{{"STRING", XCB_ATOM_STRING},
           {"TARGETS", atoms_.targets},
           {"TIMESTAMP", atoms_.timestamp},
           {"MULTIPLE", atoms_.multiple},
           {"UTF8_STRING", atoms_.utf8String},
           {"text/plain", atoms_.textPlain}}};
}

// The name of a target among those offered, empty for any other.
std::string_view X11TextRequests::nameOf(std::uint32_t target) const {
  // Atoms that could not be interned are XCB_NONE too; without this check a target of zero would
  // match one of them.
  if (target == XCB_NONE) return {};
  for (const auto& [name, atom] : known()) {
    if (atom == target) return name;
  }
  return {};
}

std::uint32_t X11TextRequests::atomOf(std::string_view name) const {
  for (const auto& [knownName, atom] : known()) {
    if (knownName == name) return atom;
  }
  return XCB_NONE;
}

void X11TextRequests::install(std::string_view utf8) {
  xcb_connection_t* c = qtX11Connection();
  if (!c) return;
  // A non-zero clipboard atom marks the set as interned, so later installs skip the round trips;
  // if it failed, the next install tries again.
  if (atoms_.clipboard == XCB_NONE) {
    atoms_.clipboard = x11Atom(c, "CLIPBOARD");
    atoms_.multiple = x11Atom(c, "MULTIPLE");
    atoms_.targets = x11Atom(c, "TARGETS");
    atoms_.utf8String = x11Atom(c, "UTF8_STRING");
    atoms_.textPlain = x11Atom(c, "text/plain");
    atoms_.timestamp = x11Atom(c, "TIMESTAMP");
  }
  text_.emplace(std::string(utf8));
  if (!installed_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
  }
}

void X11TextRequests::remove() {
  if (installed_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  installed_ = false;
  text_.reset();
}

bool X11TextRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  using x11_text_requests::Answer;
  if (!text_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_SELECTION_REQUEST) return false;
  const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
  xcb_connection_t* c = qtX11Connection();
  if (!c || request.selection != atoms_.clipboard) return false;

  if (request.target == atoms_.multiple) {
    // The pairs for targets not offered (or TARGETS, whose list Qt would
    // give) get no property, which refuses them; Qt answers the rest.
    if (request.property == XCB_NONE) return false;
    Reply<xcb_get_property_reply_t> pairs(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, request.requestor, request.property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 0x10000),
                               nullptr),
        &std::free);
    if (!pairs || pairs->format != 32) return false;
    // The length comes in bytes and each atom takes four: 16 bytes are 4 atoms, or 2 pairs of
    // target and property.
    const int length = xcb_get_property_value_length(pairs.get()) / 4;
    auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(pairs.get()));
    bool changed = false;
    // With UTF8_STRING, A, TEXT, B the second target has no name here, so B becomes XCB_NONE while
    // A stays. An odd atom at the end is skipped.
    for (int i = 0; i + 1 < length; i += 2) {
      if (atoms[i + 1] != XCB_NONE &&
          x11_text_requests::answerFor(nameOf(atoms[i]), *text_) != Answer::kQt) {
        atoms[i + 1] = XCB_NONE;
        changed = true;
      }
    }
    if (changed) {
      // Queued on Qt's connection before the event goes on to Qt, so the server applies the edit
      // ahead of requests Qt makes there afterwards.
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                          pairs->type, 32, static_cast<std::uint32_t>(length), atoms);
    }
    return false;
  }

  switch (x11_text_requests::answerFor(nameOf(request.target), *text_)) {
    case Answer::kQt: return false;
    case Answer::kRefused: reply(c, request, XCB_NONE); return true;
    case Answer::kTargets: {
      // An old client's request without a property names the target instead.
      const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
      std::vector<xcb_atom_t> list;
      for (std::string_view name : x11_text_requests::targets(*text_)) list.push_back(atomOf(name));
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          static_cast<std::uint32_t>(list.size()), list.data());
      // The notice must follow the property, since the requestor may read the list as soon as it
      // is told.
      reply(c, request, property);
      return true;
    }
  }
  return false;
}

}  // namespace desktop
