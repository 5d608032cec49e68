#include "app/win32/forms/ok_glyph.h"

#include <string>

namespace pavik::win32 {

namespace {

// The mark's stroke, on the 18 x 18 grid: down from the left to the foot, up to the top right.
constexpr POINT kStroke[] = {{3, 9}, {7, 13}, {15, 4}};

void DrawStroke(HDC dc, int left, int top, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 3, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  POINT points[3];
  for (int i = 0; i < 3; ++i) points[i] = {left + kStroke[i].x, top + kStroke[i].y};
  Polyline(dc, points, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void DrawOkGlyph(HDC dc, int left, int top, bool enabled) {
  if (enabled) {
    DrawStroke(dc, left, top, RGB(0, 128, 0));
  } else {
    DrawStroke(dc, left + 1, top + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawStroke(dc, left, top, GetSysColor(COLOR_BTNSHADOW));
  }
}

void DrawGlyphButton(const DRAWITEMSTRUCT& item, bool is_default) {
  HDC dc = item.hDC;
  RECT face = item.rcItem;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  if (is_default) {
    FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&face, -1, -1);
  }
  DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  const int length = GetWindowTextLengthA(item.hwndItem);
  std::string caption(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(item.hwndItem, caption.data(), length + 1);
  caption.resize(static_cast<std::size_t>(length));
  SIZE text{0, 0};
  GetTextExtentPoint32A(dc, caption.c_str(), length, &text);
  constexpr int kSpacing = 4;
  const int shift = pushed ? 1 : 0;
  const int width = kGlyphSize + kSpacing + text.cx;
  const int left = face.left + (face.right - face.left - width) / 2 + shift;
  const int middle = (face.top + face.bottom) / 2 + shift;
  DrawOkGlyph(dc, left, middle - kGlyphSize / 2, enabled);

  SetBkMode(dc, TRANSPARENT);
  RECT text_place{left + kGlyphSize + kSpacing, middle - text.cy / 2, left + width,
                  middle + text.cy};
  if (enabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, caption.c_str(), length, &text_place,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  } else {
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(caption.c_str()),
               static_cast<WPARAM>(length), text_place.left, text_place.top, 0, 0,
               DST_TEXT | DSS_DISABLED);
  }
  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = face;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace pavik::win32
