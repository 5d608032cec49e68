/*
 * Tests SettingsFromLocaleInfo, which fills TRegionalSettings by putting one question per setting
 * to a LocaleInfoQuery callback, and PatternNumberOf, which turns a pattern text into a byte.
 * FakeLocale answers those questions from a map and records each type and buffer size asked. The
 * tests check every default when nothing is given, the order and buffer sizes of the questions,
 * and the rules for marks, the currency symbol and pattern numbers. Most tests run tables of cases
 * through SettingsOf, which builds a fresh FakeLocale for each call.
 */
#include "platform/windows/locale_info_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pavik::win32 {
namespace {

using namespace std::string_literals;

// Answers as GetLocaleInfoA does: the setting's text and a NUL when both fit in the buffer,
// 0 (and the buffer untouched) when they do not or when the setting is not given. Records every
// question, so that the buffer sizes and the order can be checked.
class FakeLocale {
 public:
  explicit FakeLocale(std::map<std::uint32_t, std::string> settings)
      : settings_(std::move(settings)) {}

  // The lambda captures this, so the FakeLocale must outlive every call made through the query.
  LocaleInfoQuery Query() {
    return [this](std::uint32_t type, char* buffer, int size) {
      asked_.push_back({type, size});
      const auto found = settings_.find(type);
      if (found == settings_.end()) return 0;
      const std::string& text = found->second;
      // The NUL must fit as well: "," needs 2 bytes and fits a 2-byte buffer, while ",," needs 3
      // and gets 0.
      if (text.size() + 1 > static_cast<std::size_t>(size)) return 0;
      std::memcpy(buffer, text.c_str(), text.size() + 1);
      // The count includes the NUL, as GetLocaleInfoA's does.
      return static_cast<int>(text.size() + 1);
    };
  }

  struct Question {
    std::uint32_t type;
    int size;
    // Defaulted so that whole vectors of questions compare with ==.
    friend bool operator==(const Question&, const Question&) = default;
  };
  const std::vector<Question>& asked() const { return asked_; }

 private:
  std::map<std::uint32_t, std::string> settings_;
  std::vector<Question> asked_;
};

// The FakeLocale lives until SettingsFromLocaleInfo returns, which covers every use of its query.
TRegionalSettings SettingsOf(std::map<std::uint32_t, std::string> settings) {
  FakeLocale locale(std::move(settings));
  return SettingsFromLocaleInfo(locale.Query());
}

TEST(LocaleInfoRules, ASystemThatGivesNothingGivesEveryDefault) {
  const TRegionalSettings settings = SettingsOf({});
  EXPECT_EQ(settings.DecimalMark, '.');
  EXPECT_EQ(settings.GroupMark, ',');
  EXPECT_EQ(settings.CurrencySymbol, "");
  EXPECT_EQ(settings.CurrencyPattern, 0);
  EXPECT_EQ(settings.NegCurrencyPattern, 0);
}

TEST(LocaleInfoRules, AnItalianLocaleIsTakenAsGiven) {
  const TRegionalSettings settings = SettingsOf({{kLocaleSDecimal, ","},
                                                 {kLocaleSThousand, "."},
                                                 {kLocaleSCurrency, "\x80"},
                                                 {kLocaleICurrency, "3"},
                                                 {kLocaleINegCurr, "8"}});
  EXPECT_EQ(settings, (TRegionalSettings{',', '.', "\x80", 3, 8}));
}

TEST(LocaleInfoRules, AsksEachSettingOnceInItsOrderWithItsBufferSize) {
  FakeLocale locale({});
  SettingsFromLocaleInfo(locale.Query());
  // The currency symbol and both pattern texts get 256 bytes. The two marks get 2: one byte and
  // the NUL.
  const std::vector<FakeLocale::Question> expected = {{kLocaleSCurrency, 256},
                                                      {kLocaleICurrency, 256},
                                                      {kLocaleINegCurr, 256},
                                                      {kLocaleSThousand, 2},
                                                      {kLocaleSDecimal, 2}};
  EXPECT_EQ(locale.asked(), expected);
}

struct MarkCase {
  const char* why;
  std::optional<std::string> setting;  // none: the system does not give it
  char mark;                           // what either mark becomes, unless it is the default
  bool is_default;
};

// A 2-byte buffer holds one byte and its NUL. An empty setting is only the NUL, so the mark
// becomes '\0'. Anything longer, or a setting not given, makes the query return 0 and leaves the
// default.
const MarkCase kMarkCases[] = {
    {"one character", ",", ',', false},
    {"one byte above 0x7F", "\xB7", '\xB7', false},
    {"an empty setting is the mark of code 0", "", '\0', false},
    {"two characters do not fit", ",,", 0, true},
    {"one character of two bytes does not fit", "\x81\x40", 0, true},
    {"a long setting does not fit", "dot", 0, true},
    {"a setting the system cannot give", std::nullopt, 0, true},
};

TEST(LocaleInfoRules, DecimalAndGroupMarkByTheMarkRule) {
  for (const MarkCase& c : kMarkCases) {
    std::map<std::uint32_t, std::string> decimal_only;
    std::map<std::uint32_t, std::string> group_only;
    if (c.setting) {
      decimal_only[kLocaleSDecimal] = *c.setting;
      group_only[kLocaleSThousand] = *c.setting;
    }
    const TRegionalSettings with_decimal = SettingsOf(decimal_only);
    const TRegionalSettings with_group = SettingsOf(group_only);
    EXPECT_EQ(with_decimal.DecimalMark, c.is_default ? '.' : c.mark) << c.why;
    EXPECT_EQ(with_group.GroupMark, c.is_default ? ',' : c.mark) << c.why;
    // Each field is decided by itself.
    EXPECT_EQ(with_decimal.GroupMark, ',') << c.why;
    EXPECT_EQ(with_group.DecimalMark, '.') << c.why;
  }
}

struct SymbolCase {
  const char* why;
  std::optional<std::string> setting;
  std::string symbol;
};

// 255 bytes plus the NUL make 256 and just fit the buffer; 256 bytes plus the NUL make 257, the
// query returns 0, and the symbol is empty.
const SymbolCase kSymbolCases[] = {
    {"a one-byte symbol", "\x80", "\x80"},
    {"several characters", "EUR", "EUR"},
    {"blanks are part of the text", " Fr. ", " Fr. "},
    {"an empty setting is the empty text", "", ""},
    {"255 characters and the NUL just fit", std::string(255, 'L'), std::string(255, 'L')},
    {"256 characters do not fit", std::string(256, 'L'), ""},
    {"not given", std::nullopt, ""},
};

TEST(LocaleInfoRules, CurrencySymbolByTheTextRule) {
  for (const SymbolCase& c : kSymbolCases) {
    std::map<std::uint32_t, std::string> settings;
    if (c.setting) settings[kLocaleSCurrency] = *c.setting;
    EXPECT_EQ(SettingsOf(settings).CurrencySymbol, c.symbol) << c.why;
  }
}

struct NumberCase {
  const char* why;
  std::string text;
  std::uint8_t number;
};

// Values keep only their low 8 bits: 300 − 256 = 44, −1 becomes 255 and −2 becomes 254. Any text
// after the digits, even a blank, gives 0.
const NumberCase kNumberCases[] = {
    {"a digit", "3", 3},
    {"the largest negative layout", "15", 15},
    {"leading blanks", "  2", 2},
    {"a leading tab", "\t1", 1},
    {"a plus sign", "+2", 2},
    {"leading zeros", "0007", 7},
    {"the low 8 bits of a larger number", "300", 44},
    {"256 wraps to 0", "256", 0},
    {"a negative number in two's complement", "-1", 255},
    {"blanks before the sign", " -2", 254},
    {"digits far past any machine word", "123456789012345678901234567891", 0xD3},
    {"empty", "", 0},
    {"only blanks", "   ", 0},
    {"a sign alone", "-", 0},
    {"letters", "x", 0},
    {"trailing text", "3x", 0},
    {"trailing blanks", "3 ", 0},
    {"a blank after the sign", "- 1", 0},
    {"two signs", "--1", 0},
    {"a decimal point", "1.0", 0},
    {"hexadecimal", "0x1", 0},
};

TEST(LocaleInfoRules, PatternNumbers) {
  for (const NumberCase& c : kNumberCases) {
    EXPECT_EQ(PatternNumberOf(c.text), c.number) << c.why << ": \"" << c.text << '"';
  }
}

TEST(LocaleInfoRules, PatternsReadByTheNumberRuleAndDefaultToZero) {
  // "-1" reaches 255 by the number rule, while the marks and symbol keep their defaults.
  EXPECT_EQ(SettingsOf({{kLocaleICurrency, "2"}, {kLocaleINegCurr, "-1"}}),
            (TRegionalSettings{'.', ',', "", 2, 255}));
  // An unreadable pattern falls to 0 without affecting the other pattern.
  EXPECT_EQ(SettingsOf({{kLocaleICurrency, "two"}, {kLocaleINegCurr, "9"}}),
            (TRegionalSettings{'.', ',', "", 0, 9}));
  // A pattern text too long for the buffer is not given, and so the default text "0".
  EXPECT_EQ(SettingsOf({{kLocaleICurrency, std::string(255, '0') + "1"}}).CurrencyPattern, 0);
  // 254 zeros and "1" are 255 bytes; with the NUL that fits in 256 and reads as 1, while one more
  // zero made the text unavailable and left 0.
  EXPECT_EQ(SettingsOf({{kLocaleICurrency, std::string(254, '0') + "1"}}).CurrencyPattern, 1);
}

}  // namespace
}  // namespace pavik::win32
