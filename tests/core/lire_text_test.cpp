#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <limits>
#include <string>

#include "core/lire_text.h"
#include "core/regional_settings.h"
#include "tests/core/host_rounding.h"

namespace pavik {
namespace {

TRegionalSettings Settings(std::string symbol, unsigned positive, unsigned negative, char group,
                           char decimal) {
  TRegionalSettings settings;
  settings.CurrencySymbol = std::move(symbol);
  settings.CurrencyPattern = static_cast<std::uint8_t>(positive);
  settings.NegCurrencyPattern = static_cast<std::uint8_t>(negative);
  settings.GroupMark = group;
  settings.DecimalMark = decimal;
  return settings;
}

// The two sample settings: an Italian style and an international one.
const TRegionalSettings kSettingA = Settings("L.", 2, 9, '.', ',');
const TRegionalSettings kSettingB = Settings("ITL", 3, 15, ',', '.');

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct WorkedCase {
  double value;
  const char* under_a;
  const char* under_b;
  const char* why;
};

const WorkedCase kWorkedCases[] = {
    {0.0, "L. 0", "0 ITL", "zero is the single digit 0"},
    {-0.0, "L. 0", "0 ITL", "negative zero takes the layout for amounts that are not negative"},
    {968, "L. 968", "968 ITL", "three digits carry no group mark"},
    {1936, "L. 1.936", "1,936 ITL", "four digits carry one"},
    {1936270, "L. 1.936.270", "1,936,270 ITL", "trailing zeros of the digits come back"},
    {-1936, "-L. 1.936", "(1,936 ITL)", "the sign comes only from the negative layout"},
    {1e18 - 128, "L. 999.999.999.999.999.872", "999,999,999,999,999,872 ITL",
     "the largest double below 10^18: 18 digits, five group marks"},
    {1e18, "1E18", "1E18", "10^18 takes the scientific form"},
    {1.93627e18, "1,93627E18", "1.93627E18", "the scientific form uses the decimal mark"},
    {-1.93627e18, "-1,93627E18", "-1.93627E18", "and a plain minus, never the layout's sign"},
    {1e20, "1E20", "1E20", "no mark without further digits"},
    {1e25, "1,00000000000000009E25", "1.00000000000000009E25",
     "18 digits of what the double nearest 10^25 holds"},
    {kInfinity, "INF", "INF", "infinity"},
    {-kInfinity, "INF", "INF", "negative infinity has no sign either"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN", "not a number"},
    {-std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN", "whatever its sign bit"},
};

TEST(FormatLireText, WorkedCasesUnderBothSettings) {
  for (const WorkedCase& c : kWorkedCases) {
    EXPECT_EQ(FormatLireText(c.value, kSettingA), c.under_a) << c.why;
    EXPECT_EQ(FormatLireText(c.value, kSettingB), c.under_b) << c.why;
  }
}

class FormatLireTextUnderHostRounding : public test::HostRounding {};

TEST_P(FormatLireTextUnderHostRounding, WorkedCases) {
  for (const WorkedCase& c : kWorkedCases) {
    EXPECT_EQ(FormatLireText(c.value, kSettingA), c.under_a) << c.why;
    EXPECT_EQ(FormatLireText(c.value, kSettingB), c.under_b) << c.why;
  }
}

PAVIK_INSTANTIATE_FOR_EVERY_HOST_ROUNDING(FormatLireTextUnderHostRounding);

struct LayoutRow {
  unsigned pattern;
  const char* text;
};

// Symbol "Lit", full stop as group mark, amount 1936 (positive) or -1936 (negative).
const LayoutRow kPositiveLayouts[] = {
    {0, "Lit1.936"},  {1, "1.936Lit"},    {2, "Lit 1.936"},   {3, "1.936 Lit"},
    {4, "1.936 Lit"}, {200, "1.936 Lit"}, {255, "1.936 Lit"},  // above 3 acts as 3
};
const LayoutRow kNegativeLayouts[] = {
    {0, "(Lit1.936)"},   {1, "-Lit1.936"},    {2, "Lit-1.936"},     {3, "Lit1.936-"},
    {4, "(1.936Lit)"},   {5, "-1.936Lit"},    {6, "1.936-Lit"},     {7, "1.936Lit-"},
    {8, "-1.936 Lit"},   {9, "-Lit 1.936"},   {10, "1.936 Lit-"},   {11, "Lit 1.936-"},
    {12, "Lit -1.936"},  {13, "1.936- Lit"},  {14, "(Lit 1.936)"},  {15, "(1.936 Lit)"},
    {16, "(1.936 Lit)"}, {99, "(1.936 Lit)"}, {255, "(1.936 Lit)"},  // above 15 acts as 15
};

TEST(FormatLireText, EveryPositiveLayout) {
  for (const LayoutRow& row : kPositiveLayouts) {
    // The negative pattern must not matter for a positive amount, so it is set to each end.
    for (unsigned negative : {0u, 15u}) {
      EXPECT_EQ(FormatLireText(1936, Settings("Lit", row.pattern, negative, '.', ',')), row.text)
          << "CurrencyPattern " << row.pattern;
    }
  }
}

TEST(FormatLireText, EveryNegativeLayout) {
  for (const LayoutRow& row : kNegativeLayouts) {
    for (unsigned positive : {0u, 3u}) {
      EXPECT_EQ(FormatLireText(-1936, Settings("Lit", positive, row.pattern, '.', ',')), row.text)
          << "NegCurrencyPattern " << row.pattern;
    }
  }
}

// An empty symbol leaves the layout's other characters where they are.
TEST(FormatLireText, EmptySymbolKeepsTheLayoutsOtherCharacters) {
  EXPECT_EQ(FormatLireText(1936, Settings("", 2, 0, '.', ',')), " 1.936");
  EXPECT_EQ(FormatLireText(-1936, Settings("", 0, 14, '.', ',')), "( 1.936)");
  EXPECT_EQ(FormatLireText(-1936, Settings("", 0, 3, '.', ',')), "1.936-");
}

// No work area limits the text: a symbol of the full 255 bytes is written whole in every
// layout, before, after or inside the parentheses.
TEST(FormatLireText, LongestSymbolIsWrittenWhole) {
  std::string symbol;
  for (int i = 0; i < 255; ++i) symbol += static_cast<char>('A' + i % 26);
  symbol.back() = '\xAC';  // the last byte of a UTF-8 euro sign: bytes pass as they are
  for (const LayoutRow& row : kNegativeLayouts) {
    std::string expected = row.text;
    expected.replace(expected.find("Lit"), 3, symbol);
    EXPECT_EQ(FormatLireText(-1936, Settings(symbol, 0, row.pattern, '.', ',')), expected)
        << "NegCurrencyPattern " << row.pattern;
  }
  for (const LayoutRow& row : kPositiveLayouts) {
    std::string expected = row.text;
    expected.replace(expected.find("Lit"), 3, symbol);
    EXPECT_EQ(FormatLireText(1936, Settings(symbol, row.pattern, 0, '.', ',')), expected)
        << "CurrencyPattern " << row.pattern;
  }
  const std::string longest = FormatLireText(-(1e18 - 128), Settings(symbol, 0, 14, '.', ','));
  EXPECT_EQ(longest, "(" + symbol + " 999.999.999.999.999.872)");
  EXPECT_EQ(longest.size(), symbol.size() + 26);
}

TEST(FormatLireText, UtfEightEuroSignIsThreeBytesWrittenWhole) {
  EXPECT_EQ(FormatLireText(1936270, Settings("\xE2\x82\xAC", 2, 9, '.', ',')),
            "\xE2\x82\xAC 1.936.270");
  EXPECT_EQ(FormatLireText(-968, Settings("\xE2\x82\xAC", 2, 9, '.', ',')), "-\xE2\x82\xAC 968");
}

// The group mark is the one byte the settings give, code 0 and high bytes included.
TEST(FormatLireText, GroupMarkIsWrittenAsGiven) {
  EXPECT_EQ(FormatLireText(1936270, Settings("", 1, 0, '\0', ',')), std::string("1\0"
                                                                                "936\0"
                                                                                "270",
                                                                                9));
  EXPECT_EQ(FormatLireText(1936270, Settings("", 1, 0, '\xA0', ',')),
            "1\xA0"
            "936\xA0"
            "270");
  EXPECT_EQ(FormatLireText(1936270, Settings("", 1, 0, '\'', ',')), "1'936'270");
}

// Group boundaries at every digit count from 1 to 18, the amount built as 1, 12, 123, ...
// and the expected text by inserting marks into its decimal string from the right.
TEST(FormatLireText, GroupsOfThreeAtEveryLength) {
  const TRegionalSettings plain = Settings("", 1, 5, '.', ',');
  std::uint64_t amount = 0;
  for (int count = 1; count <= 18; ++count) {
    amount = amount * 10 + static_cast<std::uint64_t>(count % 10);
    std::string expected = std::to_string(amount);
    for (int at = static_cast<int>(expected.size()) - 3; at > 0; at -= 3) {
      expected.insert(static_cast<std::size_t>(at), ".");
    }
    const auto value = static_cast<double>(amount);
    // Above 2^53 the double holds a neighbour of the amount: rebuild the text from it.
    if (static_cast<std::uint64_t>(value) != amount) continue;
    EXPECT_EQ(FormatLireText(value, plain), expected) << count << " digits";
    EXPECT_EQ(FormatLireText(-value, plain), "-" + expected) << count << " digits";
  }
}

// The digit count decides the first group's length: every step from 10^k - 1 to 10^k, and
// amounts one off either side, against the decimal string with marks inserted from the right.
TEST(FormatLireText, DigitCountsAtEveryPowerOfTen) {
  const TRegionalSettings plain = Settings("", 1, 5, '.', ',');
  auto grouped = [](std::uint64_t amount) {
    std::string text = std::to_string(amount);
    for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) {
      text.insert(static_cast<std::size_t>(at), ".");
    }
    return text;
  };
  std::uint64_t power = 1;
  for (int k = 0; k <= 15; ++k, power *= 10) {  // below 2^53 every amount is a double
    for (std::uint64_t amount : {power - 1, power, power + 1, 2 * power - 1, 9 * power}) {
      if (amount == 0) continue;
      const auto value = static_cast<double>(amount);
      EXPECT_EQ(FormatLireText(value, plain), grouped(amount)) << amount;
      EXPECT_EQ(FormatLireText(-value, plain), "-" + grouped(amount)) << amount;
    }
  }
}

// The decimal string of `amount` with `mark` inserted between its groups of three.
std::string Grouped(std::uint64_t amount, char mark) {
  std::string text = std::to_string(amount);
  for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) {
    text.insert(static_cast<std::size_t>(at), 1, mark);
  }
  return text;
}

// The number's length comes from its highest set bit, and from a power of ten where one lies
// in that bit's range: every bit width's first and last amount, from 0 to 2^53, against the
// decimal string with marks inserted from the right.
TEST(FormatLireText, LengthsAtEveryBitWidth) {
  const TRegionalSettings plain = Settings("", 1, 5, '.', ',');
  for (int bit = 0; bit <= 53; ++bit) {
    const std::uint64_t first = std::uint64_t{1} << bit;
    for (const std::uint64_t amount : {first - 1, first}) {
      const auto value = static_cast<double>(amount);
      EXPECT_EQ(FormatLireText(value, plain), Grouped(amount, '.')) << amount;
      if (amount != 0) {
        EXPECT_EQ(FormatLireText(-value, plain), "-" + Grouped(amount, '.')) << amount;
      }
    }
  }
}

// Whole amounts of every size below 10^18 at random, and every group value at each of the six
// places (with zero groups around it, and as the first group), against the integer's decimal
// string grouped, in a layout with text on both sides of the number: a number text one byte
// too long or too short, or with a digit out of place, shows against its neighbours.
TEST(FormatLireText, WholeAmountsReadAsTheirGroupedInteger) {
  const TRegionalSettings framed = Settings("ITL", 3, 15, '\xA0', '.');  // "* $", "(* $)"
  auto expect_amount = [&framed](std::uint64_t amount) {
    const auto value = static_cast<double>(amount);
    ASSERT_EQ(static_cast<std::uint64_t>(value), amount) << "not a double: " << amount;
    const std::string number = Grouped(amount, '\xA0');
    ASSERT_EQ(FormatLireText(value, framed), number + " ITL") << amount;
    ASSERT_EQ(FormatLireText(-value, framed), amount == 0 ? "0 ITL" : "(" + number + " ITL)")
        << amount;
  };
  std::uint64_t state = 0x243F6A8885A308D3u;
  for (int i = 0; i < 100000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // Below 2^53 every whole number is a double; above it, the double nearest a draw is whole.
    const std::uint64_t below_2_53 = (state >> 11) >> ((state >> 5) % 53);
    ASSERT_NO_FATAL_FAILURE(expect_amount(below_2_53));
    const auto large = static_cast<double>(state % 1000000000000000000u);
    if (large < 1e18) {
      ASSERT_NO_FATAL_FAILURE(expect_amount(static_cast<std::uint64_t>(large)));
    }
  }
  std::uint64_t place = 1;
  for (int k = 0; k < 6; ++k, place *= 1000) {
    for (std::uint64_t group = 0; group < 1000; ++group) {
      ASSERT_NO_FATAL_FAILURE(expect_amount(group * place));
      if (k < 5) {
        ASSERT_NO_FATAL_FAILURE(expect_amount(7000000000000000u + group * place));
      }
    }
  }
}

// Symbols of every length from none to past a short text's room, in a layout with the symbol
// first and one with it last, around the longest number text.
TEST(FormatLireText, SymbolsOfEveryLengthAroundTheLongestNumber) {
  const double amount = -(1e18 - 128);
  const std::string number = "999.999.999.999.999.872";
  std::string symbol;
  for (int length = 0; length <= 80; ++length) {
    EXPECT_EQ(FormatLireText(amount, Settings(symbol, 0, 14, '.', ',')),
              "(" + symbol + " " + number + ")")
        << length << " bytes";
    EXPECT_EQ(FormatLireText(-amount, Settings(symbol, 3, 0, '.', ',')), number + " " + symbol)
        << length << " bytes";
    symbol += static_cast<char>('a' + length % 26);
  }
}

// Whole numbers from the integer path and from the digit generation must agree: amounts
// whose digits end in zeros, powers of ten at the edge of each group, and the 2^53 range
// where doubles step by 2 and more.
TEST(FormatLireText, WholeAmountsAcrossTheMoneyRange) {
  const TRegionalSettings plain = Settings("", 1, 5, ',', '.');
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {1, "1"},
      {10, "10"},
      {1000, "1,000"},
      {100000, "100,000"},
      {1e15, "1,000,000,000,000,000"},
      {1e17, "100,000,000,000,000,000"},
      {9007199254740993.0, "9,007,199,254,740,992"},  // 2^53 + 1 is not a double
      {999999999999999999.0, "1E18"},                 // the double is 10^18
      {123456789012345678.0, "123,456,789,012,345,680"},
      {-999999999999, "-999,999,999,999"},
  };
  for (const auto& row : rows) EXPECT_EQ(FormatLireText(row.value, plain), row.text) << row.value;
}

// Amounts that are not whole never reach the text in the converter, but the text still
// follows the digit generation at 0 decimals: half away from zero on the first dropped digit.
TEST(FormatLireText, FractionsRoundAtTheFirstDroppedDigit) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {0.5, "L. 1"},
      {2.5, "L. 3"},
      {1936.5, "L. 1.937"},
      {-2.5, "-L. 3"},
      {999.5, "L. 1.000"},  // the carry adds a digit and a group mark
      {0.4, "L. 0"},
      {-0.4, "-L. 0"},                   // rounded to no digits, the sign stays
      {-0.1, "-L. 0"},                   // the double holds a hair above 0.1: one digit
      {-0.09999999999999999, "L. 0"},    // the double below: no digit before the cut
      {-0.04, "L. 0"},                   // fewer than no digits: plain zero
      {1936.4999999999998, "L. 1.936"},  // 18 digits 193649999999999977
      {1e-300, "L. 0"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(FormatLireText(row.value, kSettingA), row.text) << row.value;
}

TEST(FormatLireText, ReadsTheProcessSettingsAtEachCall) {
  const TRegionalSettings saved = RegionalSettings;
  RegionalSettings = kSettingA;
  const std::string under_a = FormatLireText(-1936);
  RegionalSettings = kSettingB;
  const std::string under_b = FormatLireText(-1936);
  RegionalSettings = saved;
  EXPECT_EQ(under_a, "-L. 1.936");
  EXPECT_EQ(under_b, "(1,936 ITL)");
}

TEST(FormatLireText, AppendKeepsWhatTheStringHeld) {
  std::string out = "totale: ";
  AppendLireText(out, 1936270, kSettingA);
  out += " / ";
  AppendLireText(out, 1e20, kSettingB);
  EXPECT_EQ(out, "totale: L. 1.936.270 / 1E20");
}

}  // namespace
}  // namespace pavik
