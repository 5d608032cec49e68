// What the desktop is told about the program's windows, beyond what the toolkit says itself.
//
// On X11: the icon name (_NET_WM_ICON_NAME and WM_ICON_NAME), which taskbars and icon boxes
// show for a window, and _NET_WM_STATE_SKIP_TASKBAR for a window that must not get a taskbar
// entry of its own. On any other platform these do nothing. Nothing here fails or throws.
#pragma once

#include <QString>

class QWidget;

namespace pavik {

// Sets the icon name of a top-level window; its caption stays as it is.
void SetWindowIconName(QWidget* window, const QString& name);

// Keeps a top-level window off the taskbar. Call it before every show: the desktop drops the
// window's state when the window is hidden.
void KeepOffTaskbar(QWidget* window);

}  // namespace pavik
