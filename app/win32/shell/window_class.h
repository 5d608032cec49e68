// The window classes of the program's own windows.
#pragma once

#include <windows.h>

namespace pavik::win32 {

// Registers the window class NAME of INSTANCE with PROCEDURE, the icons (null for none), the
// arrow cursor and BACKGROUND (null: the window paints its own), unless a class of that name is
// registered already. Throws when registering fails.
void RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure, HICON icon,
                         HICON small_icon, HBRUSH background);

}  // namespace pavik::win32
