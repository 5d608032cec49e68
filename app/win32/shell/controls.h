// The controls of a form, made from its layout table (forms/layout.h), and where they behave
// otherwise than the system's own.
//
// Each kind of control is a system window class with its style: a panel (class TPanel) draws a
// raised bevel of one pixel on the face colour and hands what its controls tell it (clicks,
// focus changes, colours, owner drawing) to its form; a bevel is an etched frame, drawn below
// every other control; a label shows its text without prefix characters, centred or left; the
// image shows the program's icon; an edit field has no length limit of its own; a push button
// tells its form of its focus; a glyph button is drawn by its form. The layout gives each
// control its place (scaled), its text, its font (the window font, bold or underlined), whether
// it is a tab stop and whether it is disabled.
//
// A label that sizes itself (ControlFlag::kAutoSize) is sized to its text, its left edge kept,
// when it is made and whenever its text changes. A disabled edit field, which can be neither
// scrolled nor selected, shows a text wider than itself whole, in its font made narrower at the
// same height.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <windows.h>

#include "forms/layout.h"
#include "forms/scale.h"

namespace pavik::win32 {

class FormControls {
 public:
  explicit FormControls(const Layout& layout) : layout_(layout) {}
  ~FormControls();  // deletes the fonts; the controls go with the window they are in
  FormControls(const FormControls&) = delete;
  FormControls& operator=(const FormControls&) = delete;

  // Makes the controls in `window`, scaled, in the order of the layout, with the tab stops in
  // tab order above the other controls. Throws when the system cannot make one.
  void Make(HWND window, const TextHeightScale& scale);

  // The control at that index of the layout; null before the controls are made.
  HWND Control(int index) const;
  // The index in the layout of one of the controls, -1 for any other window.
  int Index(HWND window) const;
  // The design of one of the controls, null for any other window; whether it is one of that
  // kind.
  const LayoutControl* DesignOf(HWND window) const;
  bool IsKind(HWND window, ControlKind kind) const;
  // The tab stops, in tab order.
  std::vector<HWND> TabOrder() const;

  // A control's text (ANSI code page). SetCaption changes nothing when the text is the same;
  // a label that sizes itself is sized to its new text, its left edge kept; a disabled edit
  // field shows its new text whole, narrowed to its width when it is wider.
  static std::string Text(HWND control);
  void SetCaption(HWND control, const std::string& text);

 private:
  HFONT FontFor(ControlFlag flags) const;
  void SizeToText(HWND label, const LayoutControl& design);
  void FitText(std::size_t index);

  const Layout& layout_;
  std::vector<HWND> controls_;         // in the order of the layout
  HFONT fonts_[4] = {};                // plain, bold, underlined, bold and underlined
  std::vector<HFONT> narrowed_fonts_;  // per control: the narrowed font that FitText made
};

}  // namespace pavik::win32
