/*
 * Builds a form's menu bar from its layout's flat list of items and maps a WM_COMMAND back to an
 * item's index. Each command item's id is its index plus kFirstMenuId.
 */
#include "app/win32/shell/menu.h"

#include <cstddef>
#include <vector>

namespace pavik::win32 {

namespace {

constexpr int kFirstMenuId = 1000;

}  // namespace

HMENU MakeMenu(std::span<const LayoutMenuItem> items) {
  if (items.empty()) return nullptr;
  HMENU menu = CreateMenu();
  std::vector<HMENU> popups(items.size(), nullptr);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LayoutMenuItem& item = items[i];
    // An item's popup must be an earlier item that opens, because popups[] is filled in layout
    // order.
    HMENU parent = item.popup < 0 ? menu : popups[static_cast<std::size_t>(item.popup)];
    if (item.opens) {
      popups[i] = CreatePopupMenu();
      AppendMenuA(parent, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popups[i]),
                  item.caption);
    } else {
      AppendMenuA(parent, MF_STRING, kFirstMenuId + i, item.caption);
    }
  }
  return menu;
}

int ChosenMenuItem(WPARAM wparam, std::span<const LayoutMenuItem> items) {
  if (HIWORD(wparam) != 0) return -1;  // an accelerator's command, not a menu item's
  // The subtraction is unsigned, so an id below 1000 wraps to a huge value and gives -1. For
  // example, id 1003 gives item 3.
  const std::size_t item = static_cast<std::size_t>(LOWORD(wparam)) - kFirstMenuId;
  return item < items.size() ? static_cast<int>(item) : -1;
}

}  // namespace pavik::win32
