// The menu bar of a form, made from its layout's menu items (forms/layout.h) in their order: an
// item that opens a drop-down is a popup of the bar or of its own drop-down, every other item a
// command whose choice the form hears by the item's index in the layout. Captions keep their
// "&" mnemonics.
#pragma once

#include <span>

#include <windows.h>

#include "forms/layout.h"

namespace pavik::win32 {

// The menu bar with its drop-downs, null for a layout without menu items. The window that it
// is given to destroys it with itself.
HMENU MakeMenu(std::span<const LayoutMenuItem> items);

// The index in the layout of the item whose choice a WM_COMMAND without a control tells, -1
// when it tells none of the layout's items.
int ChosenMenuItem(WPARAM wparam, std::span<const LayoutMenuItem> items);

}  // namespace pavik::win32
