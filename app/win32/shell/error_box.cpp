/*
 * Shows an error message in a modal stop box owned by the application window. Every visible,
 * enabled window of this thread is disabled while the box is open, then enabled again, and the
 * window that was active before is made active again.
 */
#include "app/win32/shell/error_box.h"

#include "app/win32/shell/application.h"

namespace pavik::win32 {

namespace {

BOOL CALLBACK CollectInputWindow(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> InputWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), CollectInputWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void ShowErrorBox(const std::string& message) noexcept {
  try {
    const std::string text = message + ".";
    HWND owner = Application != nullptr ? Application->Handle() : nullptr;
    const std::string caption = Application != nullptr ? Application->Title() : std::string();
    HWND active = GetActiveWindow();
    // These are collected before the box opens, so the box's own window is never among them, and
    // exactly these are the ones enabled again afterwards.
    const std::vector<HWND> disabled = InputWindows();
    for (HWND window : disabled) EnableWindow(window, FALSE);
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
    for (HWND window : disabled) {
      // A window may be destroyed while the box is open, so its handle is checked before it is
      // enabled.
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    if (active != nullptr && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
  } catch (...) {
    // Out of memory for the text: nothing more can be shown.
  }
}

}  // namespace pavik::win32
