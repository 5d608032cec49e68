// The windows' font, and how their designed layouts are put on this screen (forms/scale.h): the
// layouts are designed for "MS Sans Serif" of height -11 pixels (8 points) at 96 dots per inch,
// whose text height there is 13 pixels with the original font; Wine's substitute gives 12, and
// the comparison with the same font at 96 dpi keeps such a window at its designed size.
#pragma once

#include <windows.h>

#include "forms/layout.h"
#include "forms/scale.h"

namespace pavik::win32 {

// The window font in the given style, 8 points at the screen's dots per inch. The plain one
// has the default character set, the bold and underlined ones the ANSI character set. The
// caller owns the font.
HFONT CreateWindowFont(bool bold, bool underline);

// The scale for this screen.
TextHeightScale ScaleForScreen();

// The extent of the controls that a layout places on the window's client area, scaled: the
// size that shows every one of them whole.
SIZE ControlsExtent(const Layout& layout, const TextHeightScale& scale);

}  // namespace pavik::win32
