// The OK button of the Info window, drawn by the program: a push button face with the green
// check mark of 18 x 18 pixels left of the caption (a greyed, embossed twin when the button is
// disabled), the default button's dark outline, and the focus rectangle when focused.
#pragma once

#include <windows.h>

namespace pavik::win32 {

inline constexpr int kGlyphSize = 18;

// Draws the check mark with its top left corner at (left, top).
void DrawOkGlyph(HDC dc, int left, int top, bool enabled);

// Draws a whole owner-drawn button with the check mark and its caption.
void DrawGlyphButton(const DRAWITEMSTRUCT& item, bool is_default);

}  // namespace pavik::win32
