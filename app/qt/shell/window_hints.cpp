/*
 * Talks to the X server directly through xcb, on the toolkit's connection, to set a window's icon
 * name and its skip-taskbar state; without an X11 connection every public entry returns at once.
 * TaskbarPolicy remembers the windows given to KeepOff and, as a native event filter, watches
 * their property changes. Once the window manager shows a window that wants a minimize button in
 * the skip-taskbar state but offers it no minimize action, the policy records that and puts every
 * visible remembered window back on the taskbar. Atoms are interned on each use, each with a
 * blocking round trip.
 */
#include "app/qt/shell/window_hints.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace pavik {
namespace {

// libxcb allocates its replies with malloc and leaves them to the caller, so XcbReply releases
// them with free.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Null when there is no application object or the platform is not X11, which is how every caller
// here tells the other platforms apart.
xcb_connection_t* X11Connection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// only_if_exists is 0, so the server creates the atom when it is missing; a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t WindowOf(QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }

void SetIconName(xcb_connection_t* connection, xcb_window_t id, const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  const QByteArray latin1 = name.toLatin1();
  // Both the UTF-8 EWMH property and the older Latin-1 WM_ICON_NAME are replaced, so a taskbar
  // that reads either one sees the same name; the flush sends the requests now instead of at the
  // toolkit's next flush.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_ICON_NAME"),
                      Atom(connection, "UTF8_STRING"), 8, static_cast<std::uint32_t>(utf8.size()),
                      utf8.constData());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING,
                      8, static_cast<std::uint32_t>(latin1.size()), latin1.constData());
  xcb_flush(connection);
}

// Asks the window manager to add or remove one state of a mapped window (EWMH _NET_WM_STATE
// client message).
void RequestState(xcb_connection_t* connection, xcb_window_t id, bool add, xcb_atom_t atom) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = Atom(connection, "_NET_WM_STATE");
  // data32[0] is the action, 1 to add and 0 to remove; data32[2], a second state, stays 0.
  message.data.data32[0] = add ? 1 : 0;
  message.data.data32[1] = atom;
  message.data.data32[3] = 1;  // source: a normal application
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // Sent to the first screen's root with the substructure masks, which is where a manager listens
  // for these requests; the caller flushes.
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

std::vector<xcb_atom_t> AtomList(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t name) {
  std::vector<xcb_atom_t> atoms;
  // Reads at most 1024 units of 32 bits; no reply, or any other type or format, gives an empty
  // list.
  const auto cookie = xcb_get_property(connection, 0, id, name, XCB_ATOM_ATOM, 0, 1024);
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
  if (reply != nullptr && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // For format 32, value_len counts atoms, not bytes.
    atoms.assign(data, data + reply->value_len);
  }
  return atoms;
}

bool Contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom) {
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

void SetOffTaskbar(xcb_connection_t* connection, QWidget* window, bool off) {
  const xcb_window_t id = WindowOf(window);
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  // Without either atom the window is left as it is.
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

  const auto attributes_cookie = xcb_get_window_attributes(connection, id);
  XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, attributes_cookie, nullptr));
  // A missing reply counts as unmapped, so the property is written as well.
  const bool mapped = attributes != nullptr && attributes->map_state != XCB_MAP_STATE_UNMAPPED;

  if (!mapped) {
    // An unmapped window states its wishes in the property; the toolkit merges its own atoms
    // into what it finds there when it maps the window.
    std::vector<xcb_atom_t> atoms = AtomList(connection, id, state);
    // The property already agrees when skip is present exactly when `off` is wanted; the write is
    // skipped, and so is the request below.
    if (Contains(atoms, skip) == off) return;
    if (off) {
      atoms.push_back(skip);
    } else {
      atoms.erase(std::remove(atoms.begin(), atoms.end(), skip), atoms.end());
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
  }
  // ... and the manager is asked as well: a window it is managing but has not mapped yet keeps
  // the state it read (a manager ignores the request for a window it does not manage).
  RequestState(connection, id, off, skip);
  xcb_flush(connection);
}

}  // namespace

void SetWindowIconName(QWidget* window, const QString& name) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == nullptr) return;
  SetIconName(connection, WindowOf(window), name);
}

// The filter is installed only on X11, so on other platforms nativeEventFilter never runs.
TaskbarPolicy::TaskbarPolicy() {
  if (X11Connection() != nullptr) qGuiApp->installNativeEventFilter(this);
}

// The application object may already be gone when the policy is destroyed.
TaskbarPolicy::~TaskbarPolicy() {
  if (qGuiApp != nullptr) qGuiApp->removeNativeEventFilter(this);
}

void TaskbarPolicy::KeepOff(QWidget* window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == nullptr) return;
  // Windows destroyed since the last call are dropped first, and a window is listed once however
  // often it is given.
  std::erase_if(windows_, [](const QPointer<QWidget>& entry) { return entry.isNull(); });
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
    windows_.emplace_back(window);
  }
  // Off the taskbar until the manager has been seen to need it; from then on each call puts the
  // window back on.
  SetOffTaskbar(connection, window, !minimize_needs_taskbar_);
}

bool TaskbarPolicy::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  // Once the flag is set there is nothing more to learn, so every event passes straight through.
  if (type != "xcb_generic_event_t" || minimize_needs_taskbar_) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks events that came through SendEvent; masking it lets those count like the
  // server's own.
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  // Only the manager's word on a window given here that asks to be minimizable.
  QWidget* window = nullptr;
  for (const QPointer<QWidget>& entry : windows_) {
    QWidget* candidate = entry.data();
    if (candidate != nullptr && candidate->internalWinId() == notify->window) window = candidate;
  }
  if (window == nullptr || !(window->windowFlags() & Qt::WindowMinimizeButtonHint)) return false;
  if (notify->atom != Atom(connection, "_NET_WM_ALLOWED_ACTIONS")) return false;
  const std::vector<xcb_atom_t> actions = AtomList(connection, notify->window, notify->atom);
  const std::vector<xcb_atom_t> state =
      AtomList(connection, notify->window, Atom(connection, "_NET_WM_STATE"));
  // Both conditions are needed: a manager that lists _NET_WM_ACTION_MINIMIZE, or a window that is
  // not in the skip state, changes nothing.
  if (Contains(actions, Atom(connection, "_NET_WM_ACTION_MINIMIZE")) ||
      !Contains(state, Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"))) {
    return false;
  }
  // Set once and never cleared. Only visible windows are changed now; hidden ones are put on the
  // taskbar at their next KeepOff.
  minimize_needs_taskbar_ = true;
  for (const QPointer<QWidget>& entry : windows_) {
    QWidget* shown = entry.data();
    if (shown != nullptr && shown->isVisible()) SetOffTaskbar(connection, shown, false);
  }
  // Always false, so the toolkit still handles the event itself.
  return false;
}

}  // namespace pavik
