// The error box: the error's message followed by ".", the application title as caption, one
// OK button and the stop icon, owned by the application window (MessageBoxA). While it is open
// every visible and enabled top-level window of the program is disabled; afterwards exactly
// those are enabled again and the window that was active before is active again. Never throws.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace pavik::win32 {

void ShowErrorBox(const std::string& message) noexcept;

// The top-level windows of this thread that are visible and enabled, which the box disables.
std::vector<HWND> InputWindows();

}  // namespace pavik::win32
