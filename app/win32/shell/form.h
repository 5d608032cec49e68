// A form: one top-level window of the program made from its layout (forms/layout.h), owned by
// the application window. TForm ties together what a form is made of, each in a part of its
// own: its controls, made from the layout with their fonts (controls.h), its menu (menu.h),
// the focus chain and the dialog keys (focus_chain.h), the colours of its static controls
// (control_colours.h) and, for a form marked as scrolling, its scroll bars (scrolling.h).
//
// The window procedure runs every message inside the error guard. The keys that reach the
// form's controls go first through DialogKey (called by the message loop): KeyDown sees every
// key pressed in a control, then the focus chain's dialog keys act on it. A click on a control,
// the choice of a menu item and a key pressed in a control come to the form by the control's
// or item's index in the layout. Minimizing the main form minimizes the application; a form
// without a maximize box is never maximized; a close request does nothing by default (a form
// is hidden or ends the program, never destroyed by it).
#pragma once

#include <string>

#include <windows.h>

#include "app/win32/shell/controls.h"
#include "app/win32/shell/focus_chain.h"
#include "app/win32/shell/scrolling.h"
#include "forms/layout.h"
#include "forms/scale.h"

namespace pavik::win32 {

struct FormStyle {
  DWORD style;
  bool scrolls;
};

class TForm {
 public:
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Makes the window, hidden, at its designed place with its designed client area, scaled.
  // Throws when the system cannot make it. Does nothing when it exists.
  void MakeHandle();
  HWND Handle() const { return window_; }
  const Layout& Design() const { return layout_; }

  // The control at that index of the layout (a form's control id); null before the window is
  // made.
  HWND Control(int index) const { return controls_.Control(index); }
  // The index in the layout of one of the form's controls, -1 for any other window.
  int ControlIndex(HWND window) const { return controls_.Index(window); }
  bool IsControl(HWND window) const { return ControlIndex(window) >= 0; }
  // The design of one of the form's controls, null for any other window; whether it is one of
  // that kind.
  const LayoutControl* DesignOf(HWND window) const { return controls_.DesignOf(window); }
  bool IsKind(HWND window, ControlKind kind) const { return controls_.IsKind(window, kind); }

  // Gives the focus to a control by program: an edit field's whole text becomes selected.
  void FocusControl(HWND control) { focus_.FocusControl(window_, control); }

  // The key handling described above; true when the message was used up.
  bool DialogKey(const MSG& message);

  // A control's text and a new one (controls.h).
  static std::string Text(HWND control) { return FormControls::Text(control); }
  void SetCaption(HWND control, const std::string& text) { controls_.SetCaption(control, text); }

  bool Visible() const { return window_ != nullptr && IsWindowVisible(window_) != FALSE; }

 protected:
  TForm(const Layout& layout, FormStyle style);

  // The form's own handling of a message; the default runs DefaultMessage.
  virtual LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefaultMessage(UINT message, WPARAM wparam, LPARAM lparam);

  virtual void Created() {}
  // A click on the control, the choice of the menu item, a key pressed in the control: each by
  // its index in the layout.
  virtual void Click(int /*control*/) {}
  virtual void MenuClick(int /*item*/) {}
  virtual void KeyDown(int /*control*/, WPARAM /*key*/) {}
  virtual void DrawItem(const DRAWITEMSTRUCT& /*item*/) {}

  const TextHeightScale& Scale() const { return scale_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  void Command(WPARAM wparam, HWND control);
  void UpdateScrollBars();

  const Layout& layout_;
  FormStyle style_;
  TextHeightScale scale_;
  HWND window_ = nullptr;
  FormControls controls_{layout_};
  FocusChain focus_{controls_};
  ScrollBars scroll_bars_;
};

}  // namespace pavik::win32
