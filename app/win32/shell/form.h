// A form: one top-level window of the program made from its layout (forms/layout.h),
// owned by the application window, with its controls, fonts and menu.
//
// The window procedure runs every message inside the error guard. The form remembers which of
// its controls had the focus when it was last deactivated and gives the focus back there when
// it is activated again. The keys that reach its controls go first through DialogKey (called
// by the message loop): KeyDown sees every key pressed in a control; Tab and Shift+Tab move
// through the tab order by the dialog manager; on a button the arrow keys move to the next or
// previous control of the tab order; Enter with none of Shift, Ctrl and Alt clicks the focused
// button; Enter elsewhere and Esc do nothing. The focused push button is drawn as the default
// one. A form marked as scrolling shows scroll bars when its client area is smaller than the
// extent of its controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "app/win32/shell/scale.h"
#include "forms/layout.h"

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
  HWND Control(int index) const;
  // The index in the layout of one of the form's controls, -1 for any other window.
  int ControlIndex(HWND window) const;
  bool IsControl(HWND window) const { return ControlIndex(window) >= 0; }

  // Gives the focus to a control by program: an edit field's whole text becomes selected.
  void FocusControl(HWND control);

  // The key handling described above; true when the message was used up.
  bool DialogKey(const MSG& message);

  // A control's text (ANSI code page). SetCaption changes nothing when the text is the same;
  // a label that sizes itself is sized to its new text, its left edge kept; a disabled edit
  // field shows its new text whole, narrowed to its width when it is wider.
  static std::string Text(HWND control);
  void SetCaption(HWND control, const std::string& text);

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
  void MakeControls();
  void MakeMenu();
  void SizeToText(HWND label, const LayoutControl& design);
  void FitText(std::size_t index);
  HFONT FontFor(ControlFlag flags) const;
  std::vector<HWND> TabOrder() const;
  void MoveFocus(HWND from, bool forward);
  void UpdateScrollBars();
  void ScrollTo(int bar, int position);
  SIZE ControlsExtent() const;

  const Layout& layout_;
  FormStyle style_;
  TextHeightScale scale_;
  HWND window_ = nullptr;
  HMENU menu_ = nullptr;
  std::vector<HWND> controls_;         // in the order of the layout
  HFONT fonts_[4] = {};                // plain, bold, underlined, bold and underlined
  std::vector<HFONT> narrowed_fonts_;  // per control: the narrowed font that FitText made
  HWND last_focus_ = nullptr;
  POINT scrolled_{0, 0};
};

}  // namespace pavik::win32
