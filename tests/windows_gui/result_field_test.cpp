// The converter window's disabled result field with the longest results, in-process at the
// screen's resolution (the end-to-end test runs it at 96, 120 and 144 dots per inch, given in
// PAVIK_DPI): every text is shown whole in the field, in a font of the window font's height,
// while the field keeps its place, size and state; a text that fits is shown in the window
// font itself. The longest texts: the lire money text of 18 digits under layouts with a symbol
// and a space, the scientific lire text with 18 digits, and the longest euro text.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "app/win32/forms/form1.h"
#include "app/win32/shell/application.h"
#include "core/conversion.h"
#include "core/euro_text.h"
#include "core/lire_text.h"
#include "core/parse_amount.h"
#include "core/regional_settings.h"

namespace pavik::win32 {
namespace {

// The width of the text in a font, and the width the field gives its text.
LONG TextWidth(HWND field, HFONT font, const std::string& text) {
  HDC dc = GetDC(field);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  return extent.cx;
}

LONG RoomFor(HWND field) {
  RECT area{};
  SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  return area.right - area.left;
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
}

LONG FontHeight(HFONT font) {
  LOGFONTA shape{};
  GetObjectA(font, sizeof shape, &shape);
  return shape.lfHeight;
}

class ResultField : public testing::Test {
 protected:
  void SetUp() override {
    application_.CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    amount_ = Form1->Control(Form1Control::Edit1);
    field_ = Form1->Control(Form1Control::Edit2);
    GetWindowRect(field_, &place_);
    window_font_room_ = RoomFor(field_);  // the margins follow the font
  }
  void TearDown() override { RegionalSettings = saved_; }

  // Converts the amount by the window's own handler and returns the field's text.
  std::string Convert(const char* amount, bool to_lire) {
    SetWindowTextA(amount_, amount);
    if (to_lire)
      Form1->Handlers().Button2Click();
    else
      Form1->Handlers().Button1Click();
    return TForm::Text(field_);
  }

  TRegionalSettings saved_ = RegionalSettings;
  TApplication application_{GetModuleHandleA(nullptr)};
  HWND amount_ = nullptr;
  HWND field_ = nullptr;
  RECT place_{};
  LONG window_font_room_ = 0;
};

TEST_F(ResultField, RunsAtTheResolutionAsked) {
  const char* dpi = std::getenv("PAVIK_DPI");
  ASSERT_NE(dpi, nullptr) << "PAVIK_DPI names the resolution the test is meant for";
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), std::atoi(dpi));
  ReleaseDC(nullptr, screen);
}

TEST_F(ResultField, ShowsTheLongestTextsWhole) {
  struct Case {
    TRegionalSettings settings;
    const char* amount;
    bool to_lire;
    const char* why;
  };
  const Case cases[] = {
      {{'.', ',', "$", 0, 0}, "-516456899089486", true, "18 digits in parentheses"},
      {{',', '.', "L.", 2, 9}, "-516456899089486", true, "the old Italian layout"},
      {{',', '.', "Lit", 3, 15}, "-516456899089486", true, "a longer symbol after a space"},
      {{',', '.', "\x80", 2, 14}, "-516456899089486", true, "the euro sign in parentheses"},
      {{',', '.', "$", 0, 0}, "-5.16456899089486123e21", true, "the scientific form"},
      {{',', '.', "$", 0, 0}, "-1.7976931348623157e308", false, "the longest euro text"},
  };
  const LONG window_font_height = FontHeight(FontOf(amount_));
  int narrowed = 0;
  for (const Case& c : cases) {
    RegionalSettings = c.settings;
    const double amount = ParseAmount(c.amount);
    const std::string expected = c.to_lire ? FormatLireText(ConvertEuroToLire(amount))
                                           : FormatEuroText(ConvertLireToEuro(amount));
    const std::string shown = Convert(c.amount, c.to_lire);
    ASSERT_EQ(shown, expected) << c.why;
    // What fits in the window font is shown in it; what does not, in a narrower one.
    if (TextWidth(field_, FontOf(amount_), shown) < window_font_room_)
      EXPECT_EQ(FontOf(field_), FontOf(amount_)) << c.why;
    else
      ++narrowed;
    EXPECT_LT(TextWidth(field_, FontOf(field_), shown), RoomFor(field_)) << c.why << ": " << shown;
    EXPECT_EQ(FontHeight(FontOf(field_)), window_font_height) << c.why;
    RECT place{};
    GetWindowRect(field_, &place);
    EXPECT_TRUE(EqualRect(&place, &place_)) << c.why;
    EXPECT_FALSE(IsWindowEnabled(field_)) << c.why;
  }
  // At this resolution the table holds texts wider than the field in the window font.
  EXPECT_GT(narrowed, 0);
  // A short text again: the window font itself.
  EXPECT_EQ(Convert("1000", false), FormatEuroText(0.52));
  EXPECT_EQ(FontOf(field_), FontOf(amount_));
}

}  // namespace
}  // namespace pavik::win32
