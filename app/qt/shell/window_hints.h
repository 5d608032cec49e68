// What the desktop is told about the program's windows, beyond what the toolkit says itself.
//
// On X11: the icon name (_NET_WM_ICON_NAME and WM_ICON_NAME), which taskbars and icon boxes
// show for a window, and _NET_WM_STATE_SKIP_TASKBAR for a window that must not get a taskbar
// entry of its own. On any other platform these do nothing. Nothing here fails or throws but
// std::bad_alloc.
#pragma once

#include <vector>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace pavik {

// Sets the icon name of a top-level window; its caption stays as it is.
void SetWindowIconName(QWidget* window, const QString& name);

// Keeps top-level windows off the taskbar where the desktop still lets them be minimized.
//
// Some window managers (mutter, so GNOME) offer no minimize action to a window off the taskbar
// and leave it out of their overview. A window that asks to be minimizable and that such a
// manager, once it manages the window, offers no minimize (its _NET_WM_ALLOWED_ACTIONS) is put
// back on the taskbar, and from then on every window given here stays on it: a window that
// cannot be minimized costs the user more than an entry of its own, and those desktops show a
// program's windows under one entry anyway. Everywhere else the windows stay off it.
class TaskbarPolicy : public QAbstractNativeEventFilter {
 public:
  TaskbarPolicy();
  ~TaskbarPolicy() override;
  TaskbarPolicy(const TaskbarPolicy&) = delete;
  TaskbarPolicy& operator=(const TaskbarPolicy&) = delete;

  // Call it before every show: the desktop drops the window's state when it is hidden.
  void KeepOff(QWidget* window);

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  std::vector<QPointer<QWidget>> windows_;
  bool minimize_needs_taskbar_ = false;  // learnt from the window manager
};

}  // namespace pavik
