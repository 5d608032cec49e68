#include "app/win32/forms/form1.h"

#include <algorithm>

#include "core/conversion.h"
#include "core/euro_text.h"
#include "core/parse_amount.h"
#include "core/lire_text.h"
#include "app/win32/forms/info.h"
#include "app/win32/layout/form1_layout.h"
#include "app/win32/shell/application.h"

namespace pavik::win32 {

TForm1* Form1 = nullptr;

// A sizeable frame with a minimize box and no maximize box: the system greys Maximize in the
// system menu. No scrolling, also when the window is made smaller than its controls.
TForm1::TForm1()
    : TForm(kForm1Layout,
            {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, false}) {}

void TForm1::Button1Click() {
  const std::string text = Text(Control("Edit1"));
  const double amount = ParseAmount(text);
  SetCaption(Control("Label2"), "Euro");
  const double euro = ConvertLireToEuro(amount);
  SetResultText(FormatEuroText(euro));
  FocusControl(Control("Edit1"));
}

void TForm1::Button2Click() {
  const std::string text = Text(Control("Edit1"));
  const double amount = ParseAmount(text);
  SetCaption(Control("Label2"), "Lire");
  const double lire = ConvertEuroToLire(amount);
  SetResultText(FormatLireText(lire));
  FocusControl(Control("Edit1"));
}

void TForm1::Edit1KeyDown(WPARAM key) {
  if (key == VK_RETURN) FocusControl(Control("Button1"));
}

void TForm1::About1Click() {
  if (Info != nullptr) Info->Show();
}

void TForm1::Esci1Click() {
  if (Application != nullptr) Application->Halt(1);
}

void TForm1::SetResultText(const std::string& text) {
  // A regional mark given as an empty setting is a character of code 0, which a window text
  // cannot hold: it is left out.
  std::string shown = text;
  shown.erase(std::remove(shown.begin(), shown.end(), '\0'), shown.end());
  SetCaption(Control("Edit2"), shown);
}

LRESULT TForm1::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    if (Application != nullptr) Application->Terminate();
    return 0;
  }
  return TForm::Message(message, wparam, lparam);
}

void TForm1::Click(HWND control) {
  if (control == Control("Button1"))
    Button1Click();
  else if (control == Control("Button2"))
    Button2Click();
}

void TForm1::MenuClick(std::string_view item) {
  if (item == "About1")
    About1Click();
  else if (item == "Esci1")
    Esci1Click();
}

void TForm1::KeyDown(HWND control, WPARAM key) {
  if (control == Control("Edit1")) Edit1KeyDown(key);
}

}  // namespace pavik::win32
