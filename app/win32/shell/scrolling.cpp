#include "app/win32/shell/scrolling.h"

#include <algorithm>

namespace pavik::win32 {

void ScrollBars::Update(HWND window, SIZE extent) {
  // Decided on the whole client area, as if no bar were shown: a bar is needed when the
  // controls do not fit, and one bar can make the other needed by the room it takes.
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  RECT client;
  GetClientRect(window, &client);
  LONG width = client.right + ((style & WS_VSCROLL) != 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  LONG height = client.bottom + ((style & WS_HSCROLL) != 0 ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  bool horizontal = extent.cx > width;
  bool vertical = extent.cy > height;
  if (horizontal) height -= GetSystemMetrics(SM_CYHSCROLL);
  if (!vertical && extent.cy > height) vertical = true;
  if (vertical) width -= GetSystemMetrics(SM_CXVSCROLL);
  if (!horizontal && extent.cx > width) {
    horizontal = true;
    height -= GetSystemMetrics(SM_CYHSCROLL);
  }
  ShowScrollBar(window, SB_HORZ, horizontal ? TRUE : FALSE);
  ShowScrollBar(window, SB_VERT, vertical ? TRUE : FALSE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (horizontal) {
    info.nMax = extent.cx - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(width, 1));
    SetScrollInfo(window, SB_HORZ, &info, TRUE);
  }
  if (vertical) {
    info.nMax = extent.cy - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(height, 1));
    SetScrollInfo(window, SB_VERT, &info, TRUE);
  }
  ScrollTo(window, SB_HORZ, horizontal ? scrolled_.x : 0);
  ScrollTo(window, SB_VERT, vertical ? scrolled_.y : 0);
}

void ScrollBars::Scroll(HWND window, int bar, WORD request, const TextHeightScale& scale) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window, bar, &info);
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP:
      position -= scale.Apply(8);
      break;
    case SB_LINEDOWN:
      position += scale.Apply(8);
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      break;
  }
  ScrollTo(window, bar, position);
}

void ScrollBars::ScrollTo(HWND window, int bar, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window, bar, &info);
  const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  position = std::clamp(position, 0, last);
  LONG& current = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  if ((style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) == 0) position = 0;
  const int delta = current - position;
  current = position;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(window, bar, &info, TRUE);
  if (delta != 0) {
    ScrollWindowEx(window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr,
                   nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    // The moved picture holds only what was on the screen before: after a scroll that comes
    // with a change of size (the window made large again) the controls' parts that were
    // outside it, and the ground under them, are drawn again in full.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

}  // namespace pavik::win32
