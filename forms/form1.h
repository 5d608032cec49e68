// The converter window's behaviour, the same in every front end: its handlers, run by the front
// end's event loop inside its one error guard, against the small view that each toolkit's
// converter window implements (Form1View).
//
// Button1Click and Button2Click take the road of one conversion in this order: read the text
// of Edit1, ParseAmount it, set Label2 to the unit ("Euro", "Lire"), convert, show the result
// text in Edit2, give the focus back to Edit1. They catch nothing: an error ends the handler
// where it arises, so an error while reading the amount changes nothing, and an error in a
// conversion leaves the new unit, the old result and the focus on the button that was clicked.
// Edit1KeyDown moves the focus to Button1 on Enter (key code 13) and leaves every other key
// alone; About1Click is the Info window's Show (forms/info.h); Esci1Click ends the process at
// once with exit status 1.
#pragma once

#include <string>
#include <string_view>

#include "forms/form1_layout.h"
#include "forms/info.h"

namespace pavik {

// The state of Shift, Ctrl and Alt when a key is pressed.
struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

inline constexpr int kEnterKey = 13;  // the key code of Enter
inline constexpr int kEsciExitStatus = 1;
inline constexpr std::string_view kEuroUnit = "Euro";
inline constexpr std::string_view kLireUnit = "Lire";

// What the handlers need of a toolkit's converter window. Texts are the core's: bytes in the
// encoding of the platform's regional settings (UTF-8 on Linux, the ANSI code page on Windows).
class Form1View {
 public:
  virtual ~Form1View() = default;

  // The text of a control (an empty field gives the empty text).
  virtual std::string Text(Form1Control control) const = 0;
  // Shows a text, which holds no character of code 0, in a control; a text equal to the one
  // shown changes nothing. A label that sizes itself is sized to its new text.
  virtual void SetText(Form1Control control, std::string_view text) = 0;
  // Gives the focus to a control by program: an edit field's whole text becomes selected.
  virtual void FocusControl(Form1Control control) = 0;
  // Ends the process at once, through the exit sequence, with the status.
  virtual void Halt(int status) = 0;
  // Told after a conversion has shown its result in Edit2 and given the focus back, also when
  // the result is the one shown before, with the same result as a screen reader is to be told
  // it: one number without group marks or currency symbol (core/spoken_text.h). A front end
  // that speaks to screen readers announces it with the unit (ResultDescription); by default
  // nothing.
  virtual void Converted(std::string_view /*spoken*/) {}
};

class Form1Handlers {
 public:
  explicit Form1Handlers(Form1View& view) : view_(view) {}

  // The Info window's handlers, which About1Click shows: set by the start-up once the Info
  // window is made (before, About1Click does nothing), and outliving every event of this
  // window.
  void SetInfo(InfoHandlers* info) { info_ = info; }

  void Button1Click();  // lire to euro
  void Button2Click();  // euro to lire
  void Edit1KeyDown(int key, ShiftState shift);
  void About1Click();
  void Esci1Click();

  // The handler of each event, for a front end that hears its events by control: a click on
  // Button1 or Button2, a key pressed in Edit1, the choice of Esci1 or About1. Events that have
  // no handler are left alone.
  void Click(Form1Control control);
  void KeyDown(Form1Control control, int key, ShiftState shift);
  void MenuClick(Form1MenuItem item);

 private:
  void Convert(std::string_view unit, double (*convert)(double), std::string (*format)(double),
               std::string (*speak)(double));

  Form1View& view_;
  InfoHandlers* info_ = nullptr;
};

// The result text as a window shows it: a regional mark given as an empty setting is a
// character of code 0, which a window text cannot hold, and is left out.
std::string ShownResult(std::string text);

// The amount field's description for screen readers, which a front end announces after each
// conversion and keeps in step with the unit label: the result as spoken, a blank, the unit
// the label shows ("1936270 Lire").
std::string ResultDescription(std::string_view spoken, std::string_view unit);

}  // namespace pavik
