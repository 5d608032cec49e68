// The converter window, Form1 of class TForm1: the amount field Edit1, the buttons Button1
// ("Lire -> Euro") and Button2 ("Euro -> Lire"), the unit label Label2, the disabled result
// field Edit2 and the menu MainMenu1 ("&File" > "&Esci", "&Info"), laid out by
// resources/form1.ui.
//
// The handlers read the amount field's text, call the conversion core and write its texts;
// they catch nothing: the window procedure's error guard shows what escapes. An error while
// reading the amount changes nothing; an error in a conversion comes after the unit label has
// changed and leaves the result field and the focus as they were. Closing the window ends the
// program with status 0.
#pragma once

#include <string>
#include <string_view>

#include "app/win32/shell/form.h"

namespace pavik::win32 {

class TForm1 : public TForm {
 public:
  TForm1();

  void Button1Click();            // lire to euro
  void Button2Click();            // euro to lire
  void Edit1KeyDown(WPARAM key);  // Enter moves the focus to Button1
  void About1Click();             // shows the Info window
  void Esci1Click();              // ends the program at once, exit status 1

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Click(HWND control) override;
  void MenuClick(std::string_view item) override;
  void KeyDown(HWND control, WPARAM key) override;

 private:
  void SetResultText(const std::string& text);
};

// The process's converter window while it exists.
extern TForm1* Form1;

}  // namespace pavik::win32
