// The windows' font and how their designed layouts are put on the screen.
//
// Layouts are designed at 96 dots per inch for "MS Sans Serif" of height -11 pixels (8 points),
// whose text height there is 13 pixels with the original font. When the font's text height on
// this screen differs from its text height at 96 dots per inch, every control's place and size
// and the window's client area are multiplied by (text height on the screen / text height at
// 96 dpi), rounded to nearest, as the window is made. The comparison is with the same font at
// 96 dpi, not with the number 13, so that a substitute font whose text is one pixel shorter
// (Wine's gives 12) does not shrink a window that is shown at its designed resolution. The
// window's place on the screen is never scaled.
#pragma once

#include <windows.h>

#include "forms/layout.h"

namespace pavik::win32 {

struct TextHeightScale {
  int actual = 13;  // text height of the window font on the screen
  int design = 13;  // text height of the same font at 96 dots per inch

  int Apply(int pixels) const { return MulDiv(pixels, actual, design); }
  LayoutRect Apply(const LayoutRect& rect) const {
    return {Apply(rect.left), Apply(rect.top), Apply(rect.width), Apply(rect.height)};
  }
};

// The window font in the given style, 8 points at the screen's dots per inch. The plain one
// has the default character set, the bold and underlined ones the ANSI character set. The
// caller owns the font.
HFONT CreateWindowFont(bool bold, bool underline);

// The scale for this screen.
TextHeightScale ScaleForScreen();

}  // namespace pavik::win32
