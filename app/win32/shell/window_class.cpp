/*
 * Registers a window class for an instance and name only when no class of that name exists yet. It
 * fills in the procedure, icons, background and the system arrow cursor, and throws
 * std::runtime_error naming the class when registration fails.
 */
#include "app/win32/shell/window_class.h"

#include <stdexcept>
#include <string>

namespace pavik::win32 {

void RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure, HICON icon,
                         HICON small_icon, HBRUSH background) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // A second call with the same name returns here and keeps the class as first registered.
  if (GetClassInfoExA(instance, name, &existing) != FALSE) return;
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.hbrBackground = background;
  window_class.lpszClassName = name;
  if (RegisterClassExA(&window_class) == 0) {
    throw std::runtime_error(std::string("Cannot register ") + name);
  }
}

}  // namespace pavik::win32
