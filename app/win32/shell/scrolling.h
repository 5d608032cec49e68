// The scrolling of a form that scrolls: it shows scroll bars when its client area is smaller
// than the extent of its controls, and its controls move with the bars.
//
// A bar is needed when the controls do not fit the whole client area without bars, or when the
// other bar takes the room that they needed. A line is 8 designed pixels, scaled; a page is
// the part shown. The position stays in the bar's range (0 without the bar), and after every
// move the controls are drawn again in full.
#pragma once

#include <windows.h>

#include "forms/scale.h"

namespace pavik::win32 {

class ScrollBars {
 public:
  // Shows or hides the bars of `window` for its client area now and the controls' extent (at
  // its making and at every change of size).
  void Update(HWND window, SIZE extent);
  // A request of a bar (the low word of WM_HSCROLL's or WM_VSCROLL's parameter) on SB_HORZ or
  // SB_VERT.
  void Scroll(HWND window, int bar, WORD request, const TextHeightScale& scale);

 private:
  void ScrollTo(HWND window, int bar, int position);

  POINT scrolled_{0, 0};
};

}  // namespace pavik::win32
