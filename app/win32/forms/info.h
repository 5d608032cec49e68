// The Info window, Info of class TInfo: the program's name and version, the notice, the
// author's addresses, the icon and the OK button BitBtn1 with its drawn check mark, laid out by
// resources/info.ui (the texts of Label3, Label4 and Label5 are build settings).
//
// Modeless and reused: its window is made the first time it is shown, at its designed place;
// later it shows where the user left it. Show makes it visible, raises and activates it (only
// raises and activates it when it is already shown). OK, Enter, Space and the window's own
// close request hide it, and the converter window becomes active if Info was; closing it never
// ends the program. Minimizing it minimizes only this window. Esc does nothing. Scroll bars
// appear when it is made smaller than its controls. Label4 and Label5 react to nothing.
#pragma once

#include "app/win32/shell/form.h"

namespace pavik::win32 {

class TInfo : public TForm {
 public:
  TInfo();

  void Show();
  void Hide();
  void BitBtn1Click();  // hides the window

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Click(HWND control) override;
  void DrawItem(const DRAWITEMSTRUCT& item) override;
};

// The process's Info window while it exists.
extern TInfo* Info;

}  // namespace pavik::win32
