/*
 * Watches the X11 property changes of one widget's window and, whenever the window manager's state
 * list for it holds either maximised atom, sends the window manager a request to remove both. The
 * filter interns its three atoms once when it is built. After that, each property change of that
 * window makes it read the state list afresh, and it never swallows an event. RefuseMaximiseOnX11
 * builds and installs the filter only under the xcb platform with a live connection, and the
 * returned pointer owns it.
 */
#include "MaximiseRefusal.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace palvero {
namespace {

#if QT_CONFIG(xcb)
class TMaximiseRefusal : public QAbstractNativeEventFilter {
 public:
  TMaximiseRefusal(const QWidget& window, xcb_connection_t* connection)
      : window_(window), connection_(connection) {
    // Each name is interned with only_if_exists 0, in a blocking round trip, so that later events
    // compare atom numbers only.
    state_ = Atom("_NET_WM_STATE");
    vertical_ = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    horizontal_ = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type marks an event sent by another client; masking it lets such
    // property notifications count as well.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // internalWinId is 0 until the widget has a native window; until then every event passes
    // untouched.
    const xcb_window_t window = static_cast<xcb_window_t>(window_.internalWinId());
    // If interning failed, state_ stays XCB_NONE and nothing is watched.
    if (window == 0 || change->window != window || change->atom != state_ || state_ == XCB_NONE) return false;
    // Removing the state changes _NET_WM_STATE again, so another notification follows; once the
    // list holds neither atom, no further request is sent.
    if (Maximised(window)) AskAway(window);
    return false;
  }

 private:
  xcb_atom_t Atom(const char* name) const {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  bool Maximised(xcb_window_t window) const {
    // long_length counts 32-bit units, so at most 64 atoms of the state list are read.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, window, state_, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    bool maximised = false;
    // A missing property comes back with format 0, so an unset state counts as not maximised.
    if (reply && reply->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      // The length is in bytes; for example, three atoms give 12 bytes, so count is 3.
      const int count = xcb_get_property_value_length(reply) / 4;
      for (int i = 0; i < count; ++i) maximised = maximised || atoms[i] == vertical_ || atoms[i] == horizontal_;
    }
    std::free(reply);
    return maximised;
  }

  // The request the window manager hints (EWMH) define: remove both states.
  void AskAway(xcb_window_t window) const {
    // Zero-initialised, so data32[4] and all padding are 0.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = state_;
    request.data.data32[0] = 0;  // _NET_WM_STATE_REMOVE
    request.data.data32[1] = vertical_;
    request.data.data32[2] = horizontal_;
    request.data.data32[3] = 1;  // from an application
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // Sent to the root of the connection's first screen with the substructure masks, so the window
    // manager receives it rather than the window itself.
    xcb_send_event(connection_, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    // Flushed so that the request leaves at once instead of waiting for the next one.
    xcb_flush(connection_);
  }

  const QWidget& window_;
  xcb_connection_t* connection_;
  xcb_atom_t state_ = XCB_NONE, vertical_ = XCB_NONE, horizontal_ = XCB_NONE;
};
#endif

}  // namespace

std::unique_ptr<QAbstractNativeEventFilter> RefuseMaximiseOnX11(const QWidget& window) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() == "xcb" && x11 && x11->connection()) {
    auto refusal = std::make_unique<TMaximiseRefusal>(window, x11->connection());
    // Installed before ownership passes to the caller; when the returned pointer is destroyed, the
    // filter is removed from the application.
    QCoreApplication::instance()->installNativeEventFilter(refusal.get());
    return refusal;
  }
#else
  (void)window;
#endif
  return nullptr;
}

}  // namespace palvero
