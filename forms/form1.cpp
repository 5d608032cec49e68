/*
 * Turns the form's events into conversions. Click, KeyDown and MenuClick dispatch by control or
 * menu item to the handlers. Both buttons run Convert, which reads Edit1, converts, and writes the
 * shown text to Edit2 and the spoken text to the view. Enter in Edit1 moves focus to Button1.
 */
#include "forms/form1.h"

#include <algorithm>

#include "core/conversion.h"
#include "core/euro_text.h"
#include "core/lire_text.h"
#include "core/parse_amount.h"
#include "core/spoken_text.h"

namespace pavik {

std::string ShownResult(std::string text) {
  // Drops code-0 characters, which is how an empty group mark stands in a lire text, before the
  // text is shown.
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

std::string ResultDescription(std::string_view spoken, std::string_view unit) {
  std::string description(spoken);
  description += ' ';
  description += unit;
  return description;
}

void Form1Handlers::Button1Click() {
  // The euro text has no group marks: it is spoken as it is shown.
  const auto euro_text = [](double euro) { return FormatEuroText(euro); };
  Convert(kEuroUnit, ConvertLireToEuro, euro_text, euro_text);
}

void Form1Handlers::Button2Click() {
  Convert(
      kLireUnit, ConvertEuroToLire, [](double lire) { return FormatLireText(lire); },
      [](double lire) { return SpokenLireText(lire); });
}

void Form1Handlers::Convert(std::string_view unit, double (*convert)(double),
                            std::string (*format)(double), std::string (*speak)(double)) {
  const std::string text = view_.Text(Form1Control::Edit1);
  const double amount = ParseAmount(text);
  // If the parse throws, neither Label2 nor Edit2 changes. If convert throws, Label2 already shows
  // the new unit while Edit2 keeps its old text.
  view_.SetText(Form1Control::Label2, unit);
  const double result = convert(amount);
  view_.SetText(Form1Control::Edit2, ShownResult(format(result)));
  const std::string spoken = ShownResult(speak(result));
  // Focus returns to Edit1 before the view is given the spoken text of the result.
  view_.FocusControl(Form1Control::Edit1);
  view_.Converted(spoken);
}

void Form1Handlers::Edit1KeyDown(int key, ShiftState /*shift*/) {
  // Other keys, and every shift state, are ignored here.
  if (key == kEnterKey) view_.FocusControl(Form1Control::Button1);
}

void Form1Handlers::About1Click() {
  // Does nothing when no info form has been set.
  if (info_ != nullptr) info_->Show();
}

void Form1Handlers::Esci1Click() { view_.Halt(kEsciExitStatus); }

void Form1Handlers::Click(Form1Control control) {
  if (control == Form1Control::Button1) {
    Button1Click();
  } else if (control == Form1Control::Button2) {
    Button2Click();
  }
}

void Form1Handlers::KeyDown(Form1Control control, int key, ShiftState shift) {
  if (control == Form1Control::Edit1) Edit1KeyDown(key, shift);
}

void Form1Handlers::MenuClick(Form1MenuItem item) {
  if (item == Form1MenuItem::Esci1) {
    Esci1Click();
  } else if (item == Form1MenuItem::About1) {
    About1Click();
  }
}

}  // namespace pavik
