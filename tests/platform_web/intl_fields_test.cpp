// The record of a language from Intl's parts: made-up parts for every layout glibc writes, and
// the real Intl of node for the languages the page is tried in.
#include "platform/web/intl_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_source.h"

namespace pavik::web {
namespace {

// Intl's parts of a money text written as "$" symbol, "-" sign, "N" the number 1.10, and any
// other character a literal of its own (blanks as Intl writes them: U+00A0, U+202F...).
IntlParts PartsOf(std::string_view text, std::string_view symbol = "$") {
  IntlParts parts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '$':
        parts.push_back({"currency", std::string(symbol)});
        break;
      case '-':
        parts.push_back({"minusSign", "-"});
        break;
      case 'N':
        parts.push_back({"integer", "1"});
        parts.push_back({"decimal", "."});
        parts.push_back({"fraction", "10"});
        break;
      default: {
        // one UTF-8 character
        std::size_t length = 1;
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
          ++length;
        parts.push_back({"literal", std::string(text.substr(i, length))});
        i += length - 1;
      }
    }
  }
  return parts;
}

const IntlParts kPlainNumber = {{"integer", "1"}, {"group", ","},     {"integer", "234"},
                                {"group", ","},   {"integer", "567"}, {"decimal", "."},
                                {"fraction", "5"}};

TRegionalSettings SettingsOf(std::string_view positive, std::string_view negative) {
  return SettingsOfFormats({kPlainNumber, PartsOf(positive), PartsOf(negative)});
}

// glibc's texts of -1.10 for every strfmon field combination, and the layouts the glibc layer
// gives them (tests/platform has the measurement): the same texts from Intl give the same
// layouts.
TEST(MonetaryFieldsOfParts, GlibcsNegativeTextsGiveGlibcsLayouts) {
  struct Case {
    const char* text;
    std::uint8_t layout;
  };
  const std::vector<Case> cases = {
      {"($N)", 0},  {"($ N)", 14}, {"(N$)", 4},  {"(N $)", 15}, {"-$N", 1},
      {"-$ N", 9},  {"- $N", 1},   {"-N$", 5},   {"-N $", 8},   {"$N-", 3},
      {"$ N-", 11}, {"N$-", 7},    {"N $-", 10}, {"N$ -", 7},   {"N-$", 6},
      {"N -$", 6},  {"N- $", 13},  {"$-N", 2},   {"$- N", 2},   {"$ -N", 12},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingsOf("$N", c.text).NegCurrencyPattern, c.layout) << c.text;
}

// Each of the sixteen negative layouts, written as the lire text writes it, comes back as
// itself: every layout a language's Intl can write is reached.
TEST(MonetaryFieldsOfParts, EachLayoutsOwnTextGivesThatLayout) {
  constexpr const char* kLayouts[16] = {"($N)", "-$N",  "$-N",   "$N-",  "(N$)", "-N$",
                                        "N-$",  "N$-",  "-N $",  "-$ N", "N $-", "$ N-",
                                        "$ -N", "N- $", "($ N)", "(N $)"};
  for (std::uint8_t layout = 0; layout < 16; ++layout)
    EXPECT_EQ(SettingsOf("$N", kLayouts[layout]).NegCurrencyPattern, layout) << kLayouts[layout];
}

TEST(MonetaryFieldsOfParts, IntlsOwnBlanksAndMarksCountAsGlibcsBlank) {
  struct Case {
    const char* positive;
    const char* negative;
    std::uint8_t positive_layout, negative_layout;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"N\u00A0$", "-N\u00A0$", 3, 8, "de-DE and it-IT: no-break space before the symbol"},
      {"N\u202F$", "-N\u202F$", 3, 8, "narrow no-break space"},
      {"$\u00A0N", "$\u00A0-N", 2, 12, "nl-NL: symbol, blank, sign"},
      {"\u200F$N", "\u200F-$N", 0, 1, "right-to-left marks take no place"},
      {"$N", "-\u00A0\u00A0$N", 0, 1, "a run of blanks is one blank"},
      {"N $", "- N $", 3, 8, "no combination writes it: the nearest with a blank fewer"},
      {"N $", "- N  -", 3, 0, "no layout at all (two signs): the default"},
  };
  for (const auto& c : cases) {
    const TRegionalSettings settings = SettingsOf(c.positive, c.negative);
    EXPECT_EQ(settings.CurrencyPattern, c.positive_layout) << c.why;
    EXPECT_EQ(settings.NegCurrencyPattern, c.negative_layout) << c.why;
  }
}

TEST(SettingsOfFormats, MarksFollowTheOneByteRuleOfEveryPlatform) {
  struct Case {
    IntlParts number;
    char decimal, group;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{{"integer", "1"}, {"group", "."}, {"integer", "234"}, {"decimal", ","}, {"fraction", "5"}},
       ',',
       '.',
       "one byte each"},
      {{{"integer", "1"}, {"group", "\u202F"}, {"integer", "234"}, {"decimal", ","}},
       ',',
       ',',
       "fr-FR's U+202F is three bytes: the default"},
      {{{"integer", "1"}, {"group", "\u2019"}, {"integer", "234"}, {"decimal", "."}},
       '.',
       ',',
       "de-CH's U+2019: the default"},
      {{{"integer", "1234"}, {"decimal", "\u066B"}, {"fraction", "5"}},
       '.',
       '\0',
       "no group written: code 0, as an empty setting; Arabic decimal: the default"},
  };
  for (const auto& c : cases) {
    const TRegionalSettings settings = SettingsOfFormats({c.number, {}, {}});
    EXPECT_EQ(settings.DecimalMark, c.decimal) << c.why;
    EXPECT_EQ(settings.GroupMark, c.group) << c.why;
  }
}

TEST(SettingsOfFormats, SymbolIsKeptWholeAndNoCurrencyLeavesTheDefaults) {
  const TRegionalSettings euro =
      SettingsOfFormats({kPlainNumber, PartsOf("N\u00A0$", "€"), PartsOf("-N\u00A0$", "€")});
  EXPECT_EQ(euro.CurrencySymbol, "€");
  const TRegionalSettings none = SettingsOfFormats({kPlainNumber, {}, {}});
  EXPECT_EQ(none.CurrencySymbol, "");
  EXPECT_EQ(none.CurrencyPattern, 0);
  EXPECT_EQ(none.NegCurrencyPattern, 0);
}

TEST(LanguageTagOf, LocaleNamesBecomeLanguageTags) {
  struct Case {
    const char* name;
    std::optional<std::string> tag;
  };
  const std::vector<Case> cases = {
      {"it-IT", "it-IT"},  {"it_IT.UTF-8", "it-IT"}, {"de_DE@euro", "de-DE"},   {"fr", "fr"},
      {"C", std::nullopt}, {"POSIX", std::nullopt},  {"C.UTF-8", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageTagOf(c.name), c.tag) << c.name;
}

TEST(CurrencyOfRegion, EachRegionsCurrentTenderFromCldr) {
  EXPECT_EQ(CurrencyOfRegion("IT"), "EUR");  // not the lira, which CLDR ends in 2002
  EXPECT_EQ(CurrencyOfRegion("US"), "USD");
  EXPECT_EQ(CurrencyOfRegion("CH"), "CHF");  // not CHE or CHW, which are no tender
  EXPECT_EQ(CurrencyOfRegion("AD"), "EUR");  // the table's first entries are found too
  EXPECT_EQ(CurrencyOfRegion("AQ"), "");     // no currency of its own
  EXPECT_EQ(CurrencyOfRegion("419"), "");
  EXPECT_EQ(CurrencyOfRegion(""), "");
}

// node's own Intl (the ICU that Debian's nodejs uses), as the page gets its settings from the
// browser's.
TEST(SettingsOfNamedLocale, RealIntlLanguages) {
  struct Case {
    const char* name;
    TRegionalSettings settings;
  };
  const std::vector<Case> cases = {
      {"it-IT", {',', '.', "€", 3, 8}},
      {"it_IT.UTF-8", {',', '.', "€", 3, 8}},
      {"de-DE", {',', '.', "€", 3, 8}},
      {"fr-FR", {',', ',', "€", 3, 8}},
      {"en-US", {'.', ',', "$", 0, 1}},
      {"nl-NL", {',', '.', "€", 2, 12}},
      {"de-CH", {'.', '\'', "CHF", 2, 2}},
      {"fr", {',', ',', "€", 3, 8}},  // node's ICU groups with "'"
      {"C", {}},
  };
  for (const auto& c : cases) {
    const std::optional<TRegionalSettings> settings = SettingsOfNamedLocale(c.name);
    ASSERT_TRUE(settings.has_value()) << c.name;
    EXPECT_EQ(*settings, c.settings)
        << c.name << ": " << settings->DecimalMark << settings->GroupMark
        << settings->CurrencySymbol << " " << int{settings->CurrencyPattern} << " "
        << int{settings->NegCurrencyPattern};
  }
  EXPECT_EQ(SettingsOfNamedLocale("xx-YY"), std::nullopt) << "a language Intl does not know";
  EXPECT_EQ(SettingsOfNamedLocale("not a tag"), std::nullopt);
  EXPECT_EQ(SettingsOfNamedLocale(""), std::nullopt);
}

}  // namespace
}  // namespace pavik::web
