// The focus in a form: the order of its tab stops, the control that gets the focus back when
// the form is activated again, and the dialog keys that move it.
//
// The form remembers which of its controls had the focus when it was last deactivated and
// gives the focus back there when it is activated again; to the first tab stop when that
// control can take it no more. The keys that reach the controls go through DialogKey (called
// by the message loop): Tab and Shift+Tab move through the tab order by the dialog manager; on
// a button the arrow keys move to the next (Right, Down) or previous (Left, Up) control of the
// tab order that is enabled and visible, around the end; Enter with none of Shift, Ctrl and Alt
// clicks the focused button; Enter elsewhere and Esc do nothing. The focused push button is
// drawn as the default one.
#pragma once

#include <windows.h>

#include "app/win32/shell/controls.h"

namespace pavik::win32 {

class FocusChain {
 public:
  explicit FocusChain(const FormControls& controls) : controls_(controls) {}

  // Gives the focus to a control of the form `window` by program: an edit field's whole text
  // becomes selected. While the form is not the active window, the control gets the focus when
  // the form is activated.
  void FocusControl(HWND window, HWND control);
  // The first tab stop, once the controls are made.
  void FocusFirst(HWND window);

  // The form's WM_ACTIVATE and WM_SETFOCUS.
  void Activated(HWND window, WPARAM wparam);
  void FocusReceived();
  // A push button's BN_SETFOCUS and BN_KILLFOCUS.
  static void ButtonFocusChanged(HWND button, bool focused);

  // A key pressed (WM_KEYDOWN, WM_SYSKEYDOWN) in one of the form's controls, as described
  // above; true when the message was used up.
  bool DialogKey(HWND window, const MSG& message);

 private:
  void MoveFocus(HWND window, HWND from, bool forward);

  const FormControls& controls_;
  HWND last_focus_ = nullptr;
};

}  // namespace pavik::win32
