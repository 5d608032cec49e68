/*
 * Paints the Info window's owner-drawn OK button. DrawGlyphButton draws the push-button face, then
 * centres the check mark and the caption together as one row, with the mark drawn by DrawOkGlyph.
 * DrawOkGlyph fills the shared outline once for each layer that OkGlyphLayers gives for the
 * enabled or disabled state.
 */
#include "app/win32/forms/ok_glyph.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "forms/ok_glyph.h"

namespace pavik::win32 {

namespace {

// Turns a GlyphColour's three channels into a GDI colour.
COLORREF Colour(GlyphColour colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace

void DrawOkGlyph(HDC dc, int left, int top, bool enabled) {
  // The outline's points are whole pixels: GDI's Polygon takes them as they are, the pen of
  // one pixel on the outline, the brush inside it.
  POINT points[std::size(kOkMarkOutline)];
  // Layers are painted in the order given, so a later layer covers an earlier one where their
  // offset outlines overlap.
  for (const GlyphLayer& layer : OkGlyphLayers(enabled)) {
    for (std::size_t i = 0; i < std::size(kOkMarkOutline); ++i) {
      points[i] = {left + layer.offset.x + kOkMarkOutline[i].x,
                   top + layer.offset.y + kOkMarkOutline[i].y};
    }
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(layer.edge));
    HBRUSH brush = CreateSolidBrush(Colour(layer.fill));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    Polygon(dc, points, static_cast<int>(std::size(points)));
    // The old pen and brush are selected back before the new ones are deleted, since GDI objects
    // should not be deleted while selected into a DC.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
}

void DrawGlyphButton(const DRAWITEMSTRUCT& item, bool is_default) {
  HDC dc = item.hDC;
  RECT face = item.rcItem;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  if (is_default) {
    FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The default outline takes the outermost pixel, so the face shrinks by one on each side.
    InflateRect(&face, -1, -1);
  }
  DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  const int length = GetWindowTextLengthA(item.hwndItem);
  // The buffer has room for the terminator GetWindowTextA writes, and is then cut back to the
  // text's length.
  std::string caption(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(item.hwndItem, caption.data(), length + 1);
  caption.resize(static_cast<std::size_t>(length));
  SIZE text{0, 0};
  GetTextExtentPoint32A(dc, caption.c_str(), length, &text);
  constexpr int kSpacing = 4;
  // A pushed button shifts the glyph and caption one pixel right and down.
  const int shift = pushed ? 1 : 0;
  const int width = kOkGlyphSize + kSpacing + text.cx;
  // The row is centred in the face: a face 80 wide and a row 50 wide give left = face.left + 15.
  const int left = face.left + (face.right - face.left - width) / 2 + shift;
  const int middle = (face.top + face.bottom) / 2 + shift;
  DrawOkGlyph(dc, left, middle - kOkGlyphSize / 2, enabled);

  SetBkMode(dc, TRANSPARENT);
  RECT text_place{left + kOkGlyphSize + kSpacing, middle - text.cy / 2, left + width,
                  middle + text.cy};
  if (enabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, caption.c_str(), length, &text_place,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  } else {
    // A disabled caption is drawn embossed by the system. Sizes of 0 let DrawState measure the
    // text itself.
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(caption.c_str()),
               static_cast<WPARAM>(length), text_place.left, text_place.top, 0, 0,
               DST_TEXT | DSS_DISABLED);
  }
  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = face;
    // The focus rectangle sits 3 pixels inside the face, within the frame DrawFrameControl drew.
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace pavik::win32
