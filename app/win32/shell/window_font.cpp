/*
 * Builds the windows' 8-point font and the scale that fits designed layouts to this screen, both
 * from the screen's vertical dots per inch. The scale compares the text height of the plain font
 * at the screen's dpi with its height at 96 dpi, and ControlsExtent applies that scale to a
 * layout's top-level controls.
 */
#include "app/win32/shell/window_font.h"

#include <algorithm>

namespace pavik::win32 {

namespace {

int ScreenDpiY() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A non-positive result falls back to 96 dpi.
  return dpi > 0 ? dpi : 96;
}

HFONT FontOfHeight(int height, bool bold, bool underline) {
  const bool styled = bold || underline;
  return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE,
                     FALSE, static_cast<DWORD>(styled ? ANSI_CHARSET : DEFAULT_CHARSET),
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

int TextHeight(int font_height) {
  HFONT font = FontOfHeight(font_height, false, false);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICA metrics{};
  const bool measured = GetTextMetricsA(screen, &metrics) != FALSE;
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return measured ? static_cast<int>(metrics.tmHeight) : 0;
}

}  // namespace

HFONT CreateWindowFont(bool bold, bool underline) {
  // A negative height asks for the character height: at 96 dpi -MulDiv(8, 96, 72) is -11 pixels,
  // at 120 dpi it is -13.
  return FontOfHeight(-MulDiv(8, ScreenDpiY(), 72), bold, underline);
}

TextHeightScale ScaleForScreen() {
  TextHeightScale scale;
  const int actual = TextHeight(-MulDiv(8, ScreenDpiY(), 72));
  const int design = TextHeight(-MulDiv(8, 96, 72));
  // If either measurement gives zero, the scale keeps its default members.
  if (actual > 0 && design > 0) {
    scale.actual = actual;
    scale.design = design;
  }
  return scale;
}

SIZE ControlsExtent(const Layout& layout, const TextHeightScale& scale) {
  SIZE extent{0, 0};
  for (const LayoutControl& design : layout.controls) {
    // Only controls without a parent set the extent.
    if (design.parent >= 0) continue;
    const LayoutRect place = scale.Apply(design.rect);
    extent.cx = std::max<LONG>(extent.cx, place.left + place.width);
    extent.cy = std::max<LONG>(extent.cy, place.top + place.height);
  }
  return extent;
}

}  // namespace pavik::win32
