/*
 * Keeps track of which control in a form has the focus and handles the dialog keys. FocusControl
 * and Activated record the focused control in last_focus_, and WM_SETFOCUS and reactivation give
 * the focus back to it. MoveFocus and DialogKey use the controls' tab order from FormControls.
 */
#include "app/win32/shell/focus_chain.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pavik::win32 {

namespace {

// WM_SYSKEYDOWN itself means Alt is involved; a negative GetKeyState has the high bit set, meaning
// the key is down now.
bool ModifierHeld(const MSG& message) {
  return message.message == WM_SYSKEYDOWN || GetKeyState(VK_SHIFT) < 0 ||
         GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

}  // namespace

void FocusChain::FocusControl(HWND window, HWND control) {
  last_focus_ = control;
  // When the form is not active, last_focus_ alone carries the choice, and Activated applies it.
  if (GetActiveWindow() == window) SetFocus(control);  // otherwise when it is activated
  if (controls_.IsKind(control, ControlKind::kEdit)) SendMessageA(control, EM_SETSEL, 0, -1);
}

void FocusChain::FocusFirst(HWND window) {
  const std::vector<HWND> tab_order = controls_.TabOrder();
  if (!tab_order.empty()) FocusControl(window, tab_order.front());
}

void FocusChain::Activated(HWND window, WPARAM wparam) {
  if (LOWORD(wparam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (controls_.Index(focus) >= 0) last_focus_ = focus;
  } else if (HIWORD(wparam) == 0) {  // not activated while minimized
    HWND focus = last_focus_;
    if (focus == nullptr || !IsWindowEnabled(focus)) {
      const std::vector<HWND> order = controls_.TabOrder();
      // With no tab stops the form window itself takes the focus, so keys still reach the form.
      focus = order.empty() ? window : order.front();
    }
    SetFocus(focus);
  }
}

void FocusChain::FocusReceived() {
  if (last_focus_ != nullptr && IsWindowEnabled(last_focus_)) SetFocus(last_focus_);
}

void FocusChain::ButtonFocusChanged(HWND button, bool focused) {
  // BS_NOTIFY is kept in the new style so that the button goes on sending BN_SETFOCUS and
  // BN_KILLFOCUS; TRUE redraws it with its new default frame.
  SendMessageA(button, BM_SETSTYLE, (focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
}

void FocusChain::MoveFocus(HWND window, HWND from, bool forward) {
  const std::vector<HWND> order = controls_.TabOrder();
  const auto it = std::find(order.begin(), order.end(), from);
  if (it == order.end()) return;
  const std::size_t count = order.size();
  std::size_t index = static_cast<std::size_t>(it - order.begin());
  // There are count - 1 steps, so every other control is tried once and `from` is never chosen
  // again. For example, with 4 stops, going back from index 0 gives (0 + 4 - 1) % 4 = 3.
  for (std::size_t step = 1; step < count; ++step) {
    index = forward ? (index + 1) % count : (index + count - 1) % count;
    HWND next = order[index];
    if (IsWindowEnabled(next) && IsWindowVisible(next)) {
      FocusControl(window, next);
      return;
    }
  }
}

bool FocusChain::DialogKey(HWND window, const MSG& message) {
  HWND control = message.hwnd;
  const WPARAM key = message.wParam;
  const bool button = controls_.IsKind(control, ControlKind::kButton) ||
                      controls_.IsKind(control, ControlKind::kGlyphButton);
  switch (key) {
    case VK_RETURN:
      if (button && !ModifierHeld(message) && IsWindowEnabled(control)) {
        SendMessageA(control, BM_CLICK, 0, 0);
      }
      return true;
    case VK_ESCAPE:
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // Outside buttons, the arrows stay with the control, for example to move an edit field's
      // caret; Alt with an arrow is left to the system.
      if (!button || message.message == WM_SYSKEYDOWN) return false;
      MoveFocus(window, control, key == VK_RIGHT || key == VK_DOWN);
      return true;
    case VK_TAB:
      // Ctrl+Tab and Alt+Tab are not handled here; for plain Tab the dialog manager moves the
      // focus between WS_TABSTOP controls.
      if (message.message == WM_SYSKEYDOWN || GetKeyState(VK_CONTROL) < 0) return false;
      IsDialogMessageA(window, const_cast<MSG*>(&message));
      return true;
    default:
      return false;
  }
}

}  // namespace pavik::win32
