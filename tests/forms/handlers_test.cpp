// The handlers of the converter window and the Info window against fake views: every row of
// the converter window's handlers, what an error leaves on the window, and the Info window's
// show and hide rules. The fake views hold the window's visible state (texts, focus, shown,
// active) and log every call in order, so that a test sees both the state and the sequence.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/lire_text.h"
#include "core/math_error.h"
#include "core/regional_settings.h"
#include "forms/form1.h"
#include "forms/info.h"

namespace pavik {
namespace {

class FakeForm1 : public Form1View {
 public:
  FakeForm1() {
    texts[Form1Control::Edit1] = "0";
    texts[Form1Control::Edit2] = "0";
    texts[Form1Control::Label2] = "Euro";
  }

  std::string Text(Form1Control control) const override {
    const auto it = texts.find(control);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(Form1Control control, std::string_view text) override {
    log.push_back("SetText " + Name(control) + " " + std::string(text));
    texts[control] = std::string(text);
  }
  void FocusControl(Form1Control control) override {
    log.push_back("FocusControl " + Name(control));
    focus = control;
  }
  void Halt(int status) override { log.push_back("Halt " + std::to_string(status)); }
  // Told with the spoken result, and what a front end then describes the amount field by.
  void Converted(std::string_view spoken) override {
    log.push_back("Converted " + std::string(spoken) + " = " +
                  ResultDescription(spoken, Text(Form1Control::Label2)));
  }

  static std::string Name(Form1Control control) {
    return kForm1Layout.controls[static_cast<std::size_t>(control)].name;
  }

  std::map<Form1Control, std::string> texts;
  Form1Control focus = Form1Control::Edit1;
  std::vector<std::string> log;
};

class FakeInfo : public InfoView {
 public:
  void ShowWindow(InfoControl focus) override {
    log.push_back(std::string("ShowWindow ") +
                  kInfoLayout.controls[static_cast<std::size_t>(focus)].name);
    shown = true;
    active = true;
  }
  void HideWindow() override {
    log.emplace_back("HideWindow");
    shown = false;
    active = false;
  }
  bool Active() const override { return active; }
  void ActivateMainForm() override { log.emplace_back("ActivateMainForm"); }

  bool shown = false;
  bool active = false;
  std::vector<std::string> log;
};

TRegionalSettings Settings(char decimal, char group, std::string symbol, std::uint8_t pattern,
                           std::uint8_t negative) {
  TRegionalSettings settings;
  settings.DecimalMark = decimal;
  settings.GroupMark = group;
  settings.CurrencySymbol = std::move(symbol);
  settings.CurrencyPattern = pattern;
  settings.NegCurrencyPattern = negative;
  return settings;
}

// The lire's old symbol before the number (L.1,936), a negative amount in parentheses; and the
// same with the marks the other way round.
const TRegionalSettings kLire = Settings('.', ',', "L.", 0, 0);
const TRegionalSettings kLireComma = Settings(',', '.', "L.", 0, 0);
// it_IT as glibc gives it: "," decimal mark, "." group mark, the UTF-8 euro sign before the
// number with a blank.
const TRegionalSettings kItalian = Settings(',', '.', "\xE2\x82\xAC", 2, 9);

class Form1HandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = RegionalSettings;
    RegionalSettings = kLire;
  }
  void TearDown() override { RegionalSettings = saved_; }

  // The amount typed, then a click on the button, which takes the focus first.
  void Click(std::string_view amount, Form1Control button) {
    view_.texts[Form1Control::Edit1] = std::string(amount);
    view_.focus = button;
    handlers_.Click(button);
  }

  FakeForm1 view_;
  Form1Handlers handlers_{view_};
  TRegionalSettings saved_;
};

// The rows of both conversions: amount, button, settings, the unit and the result text shown,
// and the result as a screen reader is told it, with the amount field's description from it.
TEST_F(Form1HandlersTest, ConversionRowsShowUnitAndResultAndFocusTheAmount) {
  struct Row {
    std::string_view amount;
    Form1Control button;
    TRegionalSettings settings;
    std::string_view unit;
    std::string_view result;
    std::string_view spoken;       // no group marks, no symbol
    std::string_view description;  // of the amount field: spoken, then the unit
  };
  const std::vector<Row> rows = {
      {"", Form1Control::Button1, kLire, "Euro", "0", "0", "0 Euro"},
      {"", Form1Control::Button2, kLire, "Lire", "L.0", "0", "0 Lire"},
      {"1000", Form1Control::Button1, kLire, "Euro", "0.52", "0.52", "0.52 Euro"},
      {"1000", Form1Control::Button1, kLireComma, "Euro", "0,52", "0,52", "0,52 Euro"},
      {"  1000abc", Form1Control::Button1, kLire, "Euro", "0.52", "0.52",
       "0.52 Euro"},  // blanks, text after
      {"1e6", Form1Control::Button1, kLire, "Euro", "516.46", "516.46", "516.46 Euro"},
      {"2000000", Form1Control::Button1, kLireComma, "Euro", "1032,91", "1032,91", "1032,91 Euro"},
      {"1", Form1Control::Button2, kLire, "Lire", "L.1,936", "1936", "1936 Lire"},
      {"1", Form1Control::Button2, kItalian, "Lire", "\xE2\x82\xAC 1.936", "1936", "1936 Lire"},
      {"1,5", Form1Control::Button2, kLire, "Lire", "L.1,936", "1936", "1936 Lire"},  // read as 1
      {"1.5", Form1Control::Button2, kLire, "Lire", "L.2,904", "2904", "2904 Lire"},
      {"-1", Form1Control::Button2, kLire, "Lire", "(L.1,936)", "-1936", "-1936 Lire"},
      {"1000", Form1Control::Button2, kLire, "Lire", "L.1,936,270", "1936270", "1936270 Lire"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.amount) + (row.button == Form1Control::Button1 ? " L>E" : " E>L"));
    RegionalSettings = row.settings;
    view_.log.clear();
    Click(row.amount, row.button);
    EXPECT_EQ(view_.texts[Form1Control::Label2], row.unit);
    EXPECT_EQ(view_.texts[Form1Control::Edit2], row.result);
    EXPECT_EQ(view_.texts[Form1Control::Edit1], row.amount);  // never changed by a conversion
    EXPECT_EQ(view_.focus, Form1Control::Edit1);
    // In the order of the algorithm: unit, result, focus back to the amount, then told, with
    // the result's spoken form.
    const std::vector<std::string> expected = {
        "SetText Label2 " + std::string(row.unit), "SetText Edit2 " + std::string(row.result),
        "FocusControl Edit1",
        "Converted " + std::string(row.spoken) + " = " + std::string(row.description)};
    EXPECT_EQ(view_.log, expected);
  }
}

TEST_F(Form1HandlersTest, BothDirectionsInTurnOnTheSameAmount) {
  Click("1000", Form1Control::Button2);
  EXPECT_EQ(view_.texts[Form1Control::Label2], "Lire");
  Click(view_.texts[Form1Control::Edit1], Form1Control::Button1);
  EXPECT_EQ(view_.texts[Form1Control::Label2], "Euro");
  EXPECT_EQ(view_.texts[Form1Control::Edit2], "0.52");
}

// An error while reading the amount changes nothing; an error in the conversion leaves the
// new unit, the old result and the focus on the clicked button. The error is the core's own,
// for the front end's guard to show.
TEST_F(Form1HandlersTest, ErrorsStopTheHandlerWhereTheyArise) {
  struct Row {
    std::string_view amount;
    Form1Control button;
    std::string_view message;
    std::vector<std::string> log;  // what the handler did before the error
  };
  const std::vector<Row> rows = {
      {"2e4932", Form1Control::Button1, "Floating point overflow", {}},
      {"2e4932", Form1Control::Button2, "Floating point overflow", {}},
      {"+INF", Form1Control::Button1, "Invalid floating point operation", {"SetText Label2 Euro"}},
      {"+INF", Form1Control::Button2, "Invalid floating point operation", {"SetText Label2 Lire"}},
      {"+NAN", Form1Control::Button2, "Invalid floating point operation", {"SetText Label2 Lire"}},
      {"-NAN", Form1Control::Button2, "Invalid floating point operation", {"SetText Label2 Lire"}},
      {"1e305", Form1Control::Button2, "Floating point overflow", {"SetText Label2 Lire"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.amount);
    view_.texts[Form1Control::Label2] = "Euro";
    view_.texts[Form1Control::Edit2] = "previous";
    view_.log.clear();
    try {
      Click(row.amount, row.button);
      ADD_FAILURE() << "no error";
    } catch (const EMathError& error) {
      EXPECT_EQ(std::string_view(error.what()), row.message);
    }
    EXPECT_EQ(view_.log, row.log);
    EXPECT_EQ(view_.texts[Form1Control::Edit2], "previous");
    EXPECT_EQ(view_.focus, row.button);
  }
}

// A regional mark given as an empty setting is a character of code 0: left out of the text
// the window is given.
TEST_F(Form1HandlersTest, CodeZeroMarksAreLeftOutOfTheShownResult) {
  RegionalSettings = Settings('\0', '\0', "L", 1, 5);
  ASSERT_NE(FormatLireText(1936270).find('\0'), std::string::npos);
  Click("1000", Form1Control::Button2);
  EXPECT_EQ(view_.texts[Form1Control::Edit2], "1936270L");
  Click("1000", Form1Control::Button1);
  EXPECT_EQ(view_.texts[Form1Control::Edit2], "052");
}

TEST_F(Form1HandlersTest, EnterInTheAmountFieldMovesTheFocusToButton1Only) {
  for (const ShiftState shift : {ShiftState{}, ShiftState{true, false, false},
                                 ShiftState{false, true, false}, ShiftState{false, false, true}}) {
    view_.focus = Form1Control::Edit1;
    view_.log.clear();
    handlers_.KeyDown(Form1Control::Edit1, kEnterKey, shift);
    EXPECT_EQ(view_.focus, Form1Control::Button1);
    EXPECT_EQ(view_.log, std::vector<std::string>{"FocusControl Button1"});
  }
  view_.focus = Form1Control::Edit1;
  view_.log.clear();
  for (const int key : {10, 9, 27, 32, 65}) handlers_.Edit1KeyDown(key, {});
  handlers_.KeyDown(Form1Control::Button2, kEnterKey, {});  // Edit1 only
  EXPECT_TRUE(view_.log.empty());
  EXPECT_EQ(view_.focus, Form1Control::Edit1);
}

TEST_F(Form1HandlersTest, MenuItemsShowInfoAndEndTheProgramWithStatus1) {
  handlers_.MenuClick(Form1MenuItem::About1);  // before the Info window is made: nothing
  FakeInfo info_view;
  InfoHandlers info(info_view);
  handlers_.SetInfo(&info);
  handlers_.MenuClick(Form1MenuItem::Exit1);  // opens its drop-down: no handler
  EXPECT_TRUE(view_.log.empty());
  EXPECT_TRUE(info_view.log.empty());
  handlers_.MenuClick(Form1MenuItem::About1);
  EXPECT_EQ(info_view.log, std::vector<std::string>{"ShowWindow BitBtn1"});  // Info's Show
  handlers_.MenuClick(Form1MenuItem::Esci1);
  EXPECT_EQ(view_.log, std::vector<std::string>{"Halt 1"});
}

TEST_F(Form1HandlersTest, ClicksOnOtherControlsHaveNoHandler) {
  for (const Form1Control control :
       {Form1Control::Panel1, Form1Control::Label1, Form1Control::Label2, Form1Control::Edit1,
        Form1Control::Edit2}) {
    handlers_.Click(control);
  }
  EXPECT_TRUE(view_.log.empty());
}

TEST(InfoHandlersTest, ShowMakesItVisibleAndFocusesOk) {
  FakeInfo view;
  InfoHandlers handlers(view);
  handlers.Show();
  handlers.Show();  // already shown: raised and activated again, nothing else
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.log, (std::vector<std::string>{"ShowWindow BitBtn1", "ShowWindow BitBtn1"}));
}

// OK and a close request hide it the same way; the converter window becomes active only when
// the Info window was the active one.
TEST(InfoHandlersTest, OkAndCloseRequestHideItAndHandTheActivationBack) {
  for (const bool active : {true, false}) {
    for (const bool by_ok : {true, false}) {
      SCOPED_TRACE(std::string(active ? "active" : "inactive") + (by_ok ? " OK" : " close"));
      FakeInfo view;
      InfoHandlers handlers(view);
      handlers.Show();
      view.active = active;
      view.log.clear();
      if (by_ok) {
        handlers.Click(InfoControl::BitBtn1);
      } else {
        handlers.CloseRequest();
      }
      EXPECT_FALSE(view.shown);
      std::vector<std::string> expected = {"HideWindow"};
      if (active) expected.emplace_back("ActivateMainForm");
      EXPECT_EQ(view.log, expected);
    }
  }
}

TEST(InfoHandlersTest, ClicksOnItsLabelsDoNothing) {
  FakeInfo view;
  InfoHandlers handlers(view);
  handlers.Show();
  view.log.clear();
  for (const InfoControl control :
       {InfoControl::Label1, InfoControl::Label3, InfoControl::Image1, InfoControl::Bevel1,
        InfoControl::Label4, InfoControl::Label5}) {
    handlers.Click(control);
  }
  EXPECT_TRUE(view.log.empty());
  EXPECT_TRUE(view.shown);
}

}  // namespace
}  // namespace pavik
