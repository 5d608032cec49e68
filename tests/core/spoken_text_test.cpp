#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/lire_text.h"
#include "core/regional_settings.h"
#include "core/spoken_text.h"

namespace pavik {
namespace {

// it_IT's money style ("€ 1.936.270", "-€ 1.936"), an accounting style that writes negative
// amounts in parentheses with the symbol after them, and one with an empty group mark.
const TRegionalSettings kItalian{.DecimalMark = ',',
                                 .GroupMark = '.',
                                 .CurrencySymbol = "\xE2\x82\xAC",
                                 .CurrencyPattern = 2,
                                 .NegCurrencyPattern = 9};
const TRegionalSettings kAccounting{.DecimalMark = '.',
                                    .GroupMark = ',',
                                    .CurrencySymbol = "ITL",
                                    .CurrencyPattern = 3,
                                    .NegCurrencyPattern = 15};
const TRegionalSettings kNoGroups{.DecimalMark = ',',
                                  .GroupMark = '\0',
                                  .CurrencySymbol = "L.",
                                  .CurrencyPattern = 0,
                                  .NegCurrencyPattern = 0};

TEST(SpokenLireText, IsTheNumberAloneWithItsSign) {
  struct Case {
    double lire;
    const char* spoken;
  };
  const Case cases[] = {
      {1936270.0, "1936270"},
      {-1936.0, "-1936"},
      {0.0, "0"},
      {999.0, "999"},
      {1000.0, "1000"},
      {1936.5, "1937"},  // rounded as the lire text rounds
      {-1936.5, "-1937"},
      {-0.4, "-0"},  // a sign the lire text keeps
      {-0.04, "0"},
      {1e17, "100000000000000000"},
  };
  for (const TRegionalSettings& settings : {kItalian, kAccounting, kNoGroups}) {
    for (const Case& c : cases) {
      EXPECT_EQ(SpokenLireText(c.lire, settings), c.spoken)
          << c.lire << " shown as " << FormatLireText(c.lire, settings);
    }
  }
}

TEST(SpokenLireText, KeepsTheLireTextsOwnFormsBeyondMoney) {
  // The scientific form with the regional decimal mark, and the words for what is no number.
  EXPECT_EQ(SpokenLireText(1.5e18, kItalian), FormatLireText(1.5e18, kItalian));
  EXPECT_EQ(SpokenLireText(-1.5e18, kAccounting), FormatLireText(-1.5e18, kAccounting));
  EXPECT_EQ(SpokenLireText(std::numeric_limits<double>::infinity(), kItalian), "INF");
  EXPECT_EQ(SpokenLireText(std::numeric_limits<double>::quiet_NaN(), kItalian), "NAN");
}

TEST(SpokenLireText, ReadsTheProcesssSettings) {
  const TRegionalSettings saved = RegionalSettings;
  RegionalSettings = kItalian;
  EXPECT_EQ(SpokenLireText(1936270.0), "1936270");
  RegionalSettings = saved;
}

}  // namespace
}  // namespace pavik
