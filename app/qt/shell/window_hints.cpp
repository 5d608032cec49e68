#include "app/qt/shell/window_hints.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace pavik {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* X11Connection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t WindowOf(QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }
xcb_window_t WindowOf(QWindow* window) { return static_cast<xcb_window_t>(window->winId()); }

void SetIconName(xcb_connection_t* connection, xcb_window_t id, const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  const QByteArray latin1 = name.toLatin1();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_ICON_NAME"),
                      Atom(connection, "UTF8_STRING"), 8, static_cast<std::uint32_t>(utf8.size()),
                      utf8.constData());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING,
                      8, static_cast<std::uint32_t>(latin1.size()), latin1.constData());
  xcb_flush(connection);
}

}  // namespace

void SetWindowIconName(QWidget* window, const QString& name) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == nullptr) return;
  SetIconName(connection, WindowOf(window), name);
}

void SetWindowIconName(QWindow* window, const QString& name) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == nullptr) return;
  SetIconName(connection, WindowOf(window), name);
}

void SetTransientFor(QWidget* window, QWindow* owner) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == nullptr || owner == nullptr) return;
  const xcb_window_t owner_id = WindowOf(owner);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, WindowOf(window),
                      XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner_id);
  xcb_flush(connection);
}

void KeepOffTaskbar(QWidget* window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == nullptr) return;
  const xcb_window_t id = WindowOf(window);
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

  const auto attributes_cookie = xcb_get_window_attributes(connection, id);
  XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, attributes_cookie, nullptr));
  const bool mapped = attributes != nullptr && attributes->map_state != XCB_MAP_STATE_UNMAPPED;

  if (!mapped) {
    // An unmapped window states its wishes in the property; the toolkit merges its own atoms
    // into what it finds there when it maps the window.
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (reply != nullptr && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
      atoms.assign(data, data + reply->value_len);
    }
    for (xcb_atom_t atom : atoms) {
      if (atom == skip) return;
    }
    atoms.push_back(skip);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
  } else {
    // A mapped window asks the window manager (EWMH _NET_WM_STATE client message, 1 = add).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = 1;
    message.data.data32[1] = skip;
    message.data.data32[3] = 1;  // source: a normal application
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }
  xcb_flush(connection);
}

}  // namespace pavik
