/*
 * Implements the converter window's view on the page. Each call turns a Form1Control into its
 * index in the layout and passes it, with the window number kForm, to the page functions.
 */
#include "app/web/forms/form1.h"

#include "app/web/shell/page.h"

namespace pavik::web {

TForm1* Form1 = nullptr;

namespace {

int Index(Form1Control control) { return static_cast<int>(control); }

}  // namespace

TForm1::TForm1() : handlers_(*this) { CreateForm(kForm, kForm1Layout, false); }

void TForm1::Show() { ShowForm(kForm, Index(Form1Control::Edit1)); }

std::string TForm1::Text(Form1Control control) const { return ControlText(kForm, Index(control)); }

void TForm1::SetText(Form1Control control, std::string_view text) {
  SetControlText(kForm, Index(control), text);
}

void TForm1::FocusControl(Form1Control control) { web::FocusControl(kForm, Index(control)); }

void TForm1::Halt(int /*status*/) { EndSession(); }

void TForm1::Converted(std::string_view spoken) {
  // The unit is read back from Label2, so it is the one the page shows now.
  Announce(ResultDescription(spoken, ControlText(kForm, Index(Form1Control::Label2))));
}

}  // namespace pavik::web
