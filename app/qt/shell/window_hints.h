// What the desktop is told about the program's windows, beyond what the toolkit says itself.
//
// On X11: the icon name (_NET_WM_ICON_NAME and WM_ICON_NAME), which taskbars and icon boxes
// show for a window, _NET_WM_STATE_SKIP_TASKBAR for a window that must not get a taskbar
// entry of its own, and WM_TRANSIENT_FOR for a window that belongs to another one. On any
// other platform these do nothing. Nothing here fails or throws.
#pragma once

#include <QString>

class QWidget;
class QWindow;

namespace pavik {

// Sets the icon name of a top-level window; its caption stays as it is.
void SetWindowIconName(QWidget* window, const QString& name);
void SetWindowIconName(QWindow* window, const QString& name);

// Makes a shown top-level window transient for `owner` (ICCCM WM_TRANSIENT_FOR): the desktop
// keeps it with its owner. Call it after every show: the toolkit clears the property of a plain
// window whenever it maps it.
void SetTransientFor(QWidget* window, QWindow* owner);

// Keeps a top-level window off the taskbar. Call it before every show: the desktop drops the
// window's state when the window is hidden.
void KeepOffTaskbar(QWidget* window);

}  // namespace pavik
