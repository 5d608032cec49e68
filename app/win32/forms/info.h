// The Info window, Info of class TInfo: the program's name and version, the notice, the
// author's addresses, the icon and the OK button BitBtn1 with its drawn check mark, laid out by
// resources/info.ui.in, into which the build writes the product's facts (Label1's name and
// version, Label3's notice, Label4's and Label5's addresses).
//
// Modeless and reused; what Show, Hide, OK (Enter, Space) and the window's own close request
// do is the Info window's behaviour in every front end (forms/info.h), and this window is its
// view. Its window is made the first time it is shown, at its designed place; later it shows
// where the user left it. Minimizing it minimizes only this window. Esc does nothing. Scroll
// bars appear when it is made smaller than its controls. Label4 and Label5 react to nothing.
#pragma once

#include "app/win32/shell/form.h"
#include "forms/info.h"

namespace pavik::win32 {

class TInfo : public TForm, private InfoView {
 public:
  TInfo();

  InfoHandlers& Handlers() { return handlers_; }
  void Show() { handlers_.Show(); }
  void Hide() { handlers_.Hide(); }
  HWND Control(InfoControl control) const { return TForm::Control(static_cast<int>(control)); }

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Click(int control) override;
  void DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  // InfoView: the window is made on its first ShowWindow
  void ShowWindow(InfoControl focus) override;
  void HideWindow() override;
  bool Active() const override;
  void ActivateMainForm() override;

  InfoHandlers handlers_{*this};
};

// The process's Info window while it exists.
extern TInfo* Info;

}  // namespace pavik::win32
