// The OK button of the Info window, drawn by the program: a push button face with the check
// mark of forms/ok_glyph.h left of the caption (its disabled twin when the button is disabled),
// the default button's dark outline, and the focus rectangle when focused.
#pragma once

#include <windows.h>

namespace pavik::win32 {

// Draws the check mark with its cell's top left corner at (left, top).
void DrawOkGlyph(HDC dc, int left, int top, bool enabled);

// Draws a whole owner-drawn button with the check mark and its caption.
void DrawGlyphButton(const DRAWITEMSTRUCT& item, bool is_default);

}  // namespace pavik::win32
