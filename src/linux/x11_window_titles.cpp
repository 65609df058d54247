// SPDX-License-Identifier: MIT
#include "linux/x11_window_titles.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "linux/compound_text.h"

namespace desktop {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// Qt writes WM_NAME through Xlib, whose requests wait in a buffer of their
// own and may reach the server after anything written here at the same
// moment. So the title is put right when the server reports that WM_NAME
// changed: each change is read back and, unless it already holds the title
// as it should, written anew (which reports one more change, read and left).
class TitleWriter final : public QAbstractNativeEventFilter {
 public:
  explicit TitleWriter(xcb_connection_t* connection) : connection_(connection) {
    static constexpr char kName[] = "COMPOUND_TEXT";
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof kName - 1, kName), nullptr));
    if (reply) compoundText_ = reply->atom;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (compoundText_ == XCB_NONE || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->atom != XCB_ATOM_WM_NAME || notify->state != XCB_PROPERTY_NEW_VALUE) return false;
    for (const QWindow* window : QGuiApplication::allWindows()) {
      if (window->handle() && window->winId() == notify->window) {
        putRight(notify->window, window->title());
        break;
      }
    }
    return false;
  }

 private:
  void putRight(xcb_window_t window, const QString& title) {
    const QList<uint> ucs4 = title.toUcs4();
    const TextProperty want = x11TextProperty(std::u32string(ucs4.begin(), ucs4.end()));
    const xcb_atom_t type = want.compound ? compoundText_ : xcb_atom_t{XCB_ATOM_STRING};
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> have(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<std::uint32_t>(want.bytes.size() / 4 + 1)),
        nullptr));
    if (have && have->type == type && have->format == 8 &&
        std::string(static_cast<const char*>(xcb_get_property_value(have.get())),
                    static_cast<std::size_t>(xcb_get_property_value_length(have.get()))) ==
            want.bytes) {
      return;
    }
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, type, 8,
                        static_cast<std::uint32_t>(want.bytes.size()), want.bytes.data());
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  xcb_atom_t compoundText_ = XCB_NONE;
};

}  // namespace

void keepX11WindowTitlesReadable() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  // Lives as long as the program.
  static TitleWriter writer(x11->connection());
  qGuiApp->installNativeEventFilter(&writer);
}

}  // namespace desktop
