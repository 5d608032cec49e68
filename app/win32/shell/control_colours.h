// The colours that a form's static controls are drawn in, chosen by each control's role in the
// layout (forms/layout.h), never by its font: an edit field that takes no input (the result
// field) keeps the window colour for its ground, as one that takes input has; a caption whose
// colour the design fixes (ControlFlag::kBlackText) is black whatever the palette, every other
// caption takes the system's window-text colour, both on the face colour.
#pragma once

#include <windows.h>

#include "forms/layout.h"

namespace pavik::win32 {

// Sets the colours of the control of that design (null for a window that is not one of the
// form's controls) on its device context, and returns the brush of its ground: the answer to
// WM_CTLCOLORSTATIC.
HBRUSH StaticControlColours(HDC dc, const LayoutControl* design);

}  // namespace pavik::win32
