// How a window's designed layout is scaled to the screen, in every front end.
//
// Layouts are designed at 96 dots per inch for an 8-point window font whose text height there
// is 13 pixels. When the window font's text height on the screen differs from the same font's
// text height at 96 dots per inch, every control's place and size and the window's client area
// are multiplied by (text height on the screen / text height at 96 dpi), rounded to nearest
// with halves away from zero, as the window is made. The comparison is with the same font at
// 96 dpi, not with the number 13, so that a substitute font whose text is a pixel shorter does
// not shrink a window that is shown at its designed resolution. The window's place on the
// screen is never scaled.
#pragma once

#include "forms/layout.h"

namespace pavik {

struct TextHeightScale {
  int actual = 13;  // text height of the window font on the screen
  int design = 13;  // text height of the same font at 96 dots per inch

  bool IsIdentity() const { return actual == design || design <= 0; }
  int Apply(int pixels) const;
  LayoutRect Apply(const LayoutRect& rect) const;  // place and size, each scaled by itself
};

}  // namespace pavik
