// The converter window of the page: the handlers of forms/form1.h over the window that page.js
// keeps, of which this class is the view. Control ids are indices into the window's layout
// table, and so into the page's elements of the window.
#pragma once

#include <string>
#include <string_view>

#include "forms/form1.h"

namespace pavik::web {

class TForm1 final : public Form1View {
 public:
  static constexpr int kForm = 0;  // the page's number of this window

  // Makes the window from its layout, hidden.
  TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Shown and active, with the focus in the amount field and its text selected.
  void Show();

  Form1Handlers& Handlers() { return handlers_; }

  std::string Text(Form1Control control) const override;
  void SetText(Form1Control control, std::string_view text) override;
  void FocusControl(Form1Control control) override;
  // A page has no process to end and no exit status to give: the session ends instead.
  void Halt(int status) override;
  // The result as spoken and the unit shown, said through the page's live region.
  void Converted(std::string_view spoken) override;

 private:
  Form1Handlers handlers_;
};

// The program's two windows, set as soon as each is made (app/web/main.cpp).
extern TForm1* Form1;

}  // namespace pavik::web
