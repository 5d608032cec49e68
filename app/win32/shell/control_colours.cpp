/*
 * Answers WM_CTLCOLORSTATIC for a form: the layout entry passed in picks the text and ground
 * colours, and the brush returned is the system's own.
 */
#include "app/win32/shell/control_colours.h"

namespace pavik::win32 {

HBRUSH StaticControlColours(HDC dc, const LayoutControl* design) {
  if (design != nullptr && design->kind == ControlKind::kEdit) {  // the disabled result field
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }
  const bool black = design != nullptr && Has(design->flags, ControlFlag::kBlackText);
  // A kBlackText caption stays black even under a palette whose window text is light.
  SetTextColor(dc, black ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace pavik::win32
