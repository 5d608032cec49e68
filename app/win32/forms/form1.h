// The converter window, Form1 of class TForm1: the amount field Edit1, the buttons Button1
// ("Lire -> Euro") and Button2 ("Euro -> Lire"), the unit label Label2, the disabled result
// field Edit2 and the menu MainMenu1 ("&File" > "&Esci", "&Info"), laid out by
// resources/form1.ui.
//
// The handlers are the window's behaviour in every front end (forms/form1.h), run inside the
// window procedure's error guard, which shows what escapes them; this window is their view.
// Closing the window ends the program with status 0.
//
// For screen readers the amount field's description is always the result and the unit that the
// window shows, the result as a screen reader is to be told it (forms/form1.h): it follows the
// unit label when that changes, also when the conversion then fails, and every conversion that
// ends announces it again on the amount field, also when it is the result heard before.
#pragma once

#include <string>
#include <string_view>

#include "app/win32/shell/accessible_description.h"
#include "app/win32/shell/form.h"
#include "forms/form1.h"

namespace pavik::win32 {

class TForm1 : public TForm, private Form1View {
 public:
  TForm1();

  Form1Handlers& Handlers() { return handlers_; }
  HWND Control(Form1Control control) const { return TForm::Control(static_cast<int>(control)); }

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Created() override;
  void Click(int control) override;
  void MenuClick(int item) override;
  void KeyDown(int control, WPARAM key) override;

 private:
  // Form1View, on the controls made from the layout table
  std::string Text(Form1Control control) const override;
  void SetText(Form1Control control, std::string_view text) override;
  void FocusControl(Form1Control control) override;
  void Halt(int status) override;
  void Converted(std::string_view spoken) override;

  // Describes the amount field by the result as spoken and the unit shown.
  void DescribeResult(AccessibleDescription::Announce announce);

  std::string spoken_result_;  // the result shown, as a screen reader is told it
  AccessibleDescription description_;
  Form1Handlers handlers_{*this};
};

// The process's converter window while it exists.
extern TForm1* Form1;

}  // namespace pavik::win32
