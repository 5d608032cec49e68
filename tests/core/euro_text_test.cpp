#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "core/euro_text.h"
#include "core/regional_settings.h"
#include "tests/core/host_rounding.h"

namespace pavik {
namespace {

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

TRegionalSettings WithDecimalMark(char mark) {
  TRegionalSettings settings;
  settings.DecimalMark = mark;
  return settings;
}

struct TextCase {
  double value;
  const char* text;
  const char* why;
};

// The euro results the converter shows, and the layout boundaries around them.
const TextCase kEuroCases[] = {
    {0.52, "0.52", "typical result below one euro"},
    {-0.52, "-0.52", "the sign comes before the leading zero"},
    {1234.57, "1234.57", "the double lies below 1234.57; 18 digits then one cut restore it"},
    {1234.5, "1234.5", "no trailing zero after the mark"},
    {100, "100", "zeros fill the integer part beyond the digits"},
    {0.01, "0.01", "one cent"},
    {0.0, "0", "zero has no digits"},
    {-0.0, "0", "negative zero is not negative"},
    {0.0001, "0.0001", "the smallest magnitude in fixed notation (point -3)"},
    {0.00001, "1E-5", "point -4 turns scientific"},
    {0.000001, "1E-6", "negative exponent"},
    {9999999999999.99, "9999999999999.99", "fifteen digits, all kept"},
    {12345678901234.56, "12345678901234.6", "sixteen digits: the cut rounds the 6 up"},
    {99999999999999.99, "100000000000000", "the carry runs through every digit"},
    {999999999999999.4, "999999999999999", "the first dropped digit is 4"},
    {999999999999999.9, "1E15", "the layout follows the rounded point: 16 digits"},
    {1e15, "1E15", "point 16 is past the precision"},
    {1234567890123445.0, "1.23456789012345E15", "a single dropped 5 rounds up, not to even"},
    {-1234567890123445.0, "-1.23456789012345E15", "half away from zero for negatives too"},
    {123456789012345678.0, "1.23456789012346E17", "the double is 123456789012345680"},
    {1.8e306, "1.8E306", "large value with a three-digit exponent"},
    {1.135425063402145, "1.13542506340215",
     "18 digits 113542506340214500 round up; one rounding of the exact double would not"},
    {std::numeric_limits<double>::infinity(), "INF", "infinity"},
    {-std::numeric_limits<double>::infinity(), "INF", "infinity has no sign"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN", "not a number"},
    {-std::numeric_limits<double>::quiet_NaN(), "NAN", "not a number has no sign"},
    {FromBits(0x7FF0000000000001u), "NAN", "a signalling NaN is not a number too"},
    {5e-324, "4.94065645841247E-324", "the smallest subnormal: the widest scaling"},
    {2.2250738585072014e-308, "2.2250738585072E-308", "the smallest normal double"},
    {std::numeric_limits<double>::max(), "1.79769313486232E308", "the largest double"},
};

TEST(FormatEuroText, WorkedCasesWithFullStop) {
  const TRegionalSettings settings = WithDecimalMark('.');
  for (const TextCase& c : kEuroCases) {
    EXPECT_EQ(FormatEuroText(c.value, settings), c.text) << c.why;
  }
}

// The text depends on the 64-bit-significand steps only, never on the host's rounding mode.
class FormatEuroTextUnderHostRounding : public test::HostRounding {};

TEST_P(FormatEuroTextUnderHostRounding, WorkedCases) {
  const TRegionalSettings settings = WithDecimalMark('.');
  for (const TextCase& c : kEuroCases) {
    EXPECT_EQ(FormatEuroText(c.value, settings), c.text) << c.why;
  }
}

PAVIK_INSTANTIATE_FOR_EVERY_HOST_ROUNDING(FormatEuroTextUnderHostRounding);

TEST(FormatEuroText, DecimalMarkReplacesOnlyTheMark) {
  const struct {
    char mark;
    double value;
    std::string text;
  } rows[] = {
      {',', 0.52, "0,52"},
      {',', 123456789012345678.0, "1,23456789012346E17"},
      {',', 0.00001, "1E-5"},  // no digits after the first: no mark at all
      {',', 1.5e-5, "1,5E-5"},
      {',', 1000, "1000"},
      {'\'', -1234.57, "-1234'57"},
      {'\0', 0.5,
       std::string("0\0"
                   "5",
                   3)},  // a mark of code 0 is written as it is
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormatEuroText(row.value, WithDecimalMark(row.mark)), row.text) << row.value;
  }
}

TEST(FormatEuroText, ReadsTheProcessSettingsAtEachCall) {
  const TRegionalSettings saved = RegionalSettings;
  RegionalSettings.DecimalMark = ',';
  const std::string before = FormatEuroText(0.52);
  RegionalSettings.DecimalMark = '.';
  const std::string after = FormatEuroText(0.52);
  RegionalSettings = saved;
  EXPECT_EQ(before, "0,52");
  EXPECT_EQ(after, "0.52");
}

TEST(FormatEuroText, AppendKeepsWhatTheStringHeld) {
  std::string out = "a=";
  AppendEuroText(out, 1234.5, WithDecimalMark('.'));
  out += ';';
  AppendEuroText(out, -1e-7, WithDecimalMark('.'));
  EXPECT_EQ(out, "a=1234.5;-1E-7");
}

// Every whole-cent amount below 10^13 reads as its exact decimal value. A sweep over cents
// with strides that meet every digit count; the expected text is built from the integer.
TEST(FormatEuroText, WholeCentAmountsReadExactly) {
  const TRegionalSettings settings = WithDecimalMark('.');
  auto expected_text = [](std::int64_t cents) {
    std::string text = std::to_string(cents / 100);
    const int fraction = static_cast<int>(cents % 100);
    if (fraction != 0) {
      text += '.';
      text += static_cast<char>('0' + fraction / 10);
      if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text;
  };
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const int digits = 1 + static_cast<int>((state >> 33) % 15);  // 1 to 15 digits of cents
    std::int64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    const auto cents = static_cast<std::int64_t>((state >> 7) % static_cast<std::uint64_t>(limit));
    const double value = static_cast<double>(cents) / 100.0;  // nearest double to the amount
    ASSERT_EQ(FormatEuroText(value, settings), expected_text(cents)) << cents;
    ASSERT_EQ(FormatEuroText(-value, settings), cents == 0 ? "0" : "-" + expected_text(cents))
        << cents;
  }
}

// The euro text takes a shortcut for doubles within half an ulp of a whole number of cents
// below 10^13. Whatever it takes, the text must be the general layout's at precision 15, char
// for char: the sweep aims at whole cents, their neighbours a few ulps away (just outside the
// shortcut's reach), the edges of its range and doubles of those magnitudes at random.
class EuroTextAgainstGeneralLayout : public ::testing::Test {
 protected:
  void ExpectSame(double value) {
    for (char mark : {'.', ','}) {
      const std::string euro = FormatEuroText(value, WithDecimalMark(mark));
      const std::string general = GeneralNumberText(value, 15, mark);
      if (euro != general && ++mismatches_ <= 10) {
        ADD_FAILURE() << std::hexfloat << value << std::defaultfloat << " (" << value
                      << "): euro text '" << euro << "', general layout '" << general << "'";
      }
    }
  }
  void ExpectSameAround(double value, int ulps) {
    double below = value;
    double above = value;
    ExpectSame(value);
    for (int i = 0; i < ulps; ++i) {
      below = std::nextafter(below, -std::numeric_limits<double>::infinity());
      above = std::nextafter(above, std::numeric_limits<double>::infinity());
      ExpectSame(below);
      ExpectSame(above);
    }
  }

  int mismatches_ = 0;
};

TEST_F(EuroTextAgainstGeneralLayout, WholeCentsAndTheirNeighbours) {
  std::uint64_t state = 0x2545F4914F6CDD1Du;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const int digits = 1 + static_cast<int>((state >> 33) % 16);  // 1 to 16 digits of cents
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    const std::uint64_t cents = (state >> 7) % limit;
    const double value = static_cast<double>(cents) / 100.0;
    ExpectSameAround((state & 1) != 0 ? -value : value, 3);
  }
}

// Cents whose digits end in runs of 9s or 0s, where the 18-digit form and the cut meet carries.
TEST_F(EuroTextAgainstGeneralLayout, CentsNextToPowersOfTen) {
  for (int digits = 1; digits <= 16; ++digits) {
    std::uint64_t power = 1;
    for (int d = 0; d < digits; ++d) power *= 10;
    for (std::uint64_t offset : {0u, 1u, 2u, 5u, 9u, 10u, 11u, 50u, 99u, 100u, 101u}) {
      for (std::uint64_t cents : {power - offset, power + offset, power / 2 + offset}) {
        if (cents == 0) continue;
        ExpectSameAround(static_cast<double>(cents) / 100.0, 4);
        ExpectSameAround(-static_cast<double>(cents) / 100.0, 4);
      }
    }
  }
}

TEST_F(EuroTextAgainstGeneralLayout, EdgesOfTheShortcutsRange) {
  const double edges[] = {
      0.0078125,                   // 2^-7, the smallest magnitude the shortcut looks at
      0.005,                       // half a cent: rounds to one cent, but lies below 2^-7
      0.01,                        // one cent
      0.015,                       // a half cent above it
      17592186044416.0,            // 2^44, the first magnitude past its range
      8796093022208.0,             // 2^43
      1e13,                        // 10^15 cents: sixteen digits
      9999999999999.99,            // the largest whole-cent amount of fifteen digits
      9999999999999.995,           // halfway to 10^13
      4503599627370496.0 / 100.0,  // 2^52 cents
      0.0625,
      0.125,
      0.25,
      0.5,
      1.0,
      2.0,
      1024.0,  // powers of two: the binade's lower ulp
  };
  for (const double edge : edges) {
    ExpectSameAround(edge, 40);
    ExpectSameAround(-edge, 40);
  }
}

TEST_F(EuroTextAgainstGeneralLayout, RandomDoublesOfTheSameMagnitudes) {
  std::uint64_t state = 77;
  for (int i = 0; i < 300000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // Exponent fields from 2^-9 to 2^46, random significands and signs.
    const std::uint64_t field = 1023 - 9 + (state >> 58) % 56;
    ExpectSame(FromBits((state & 0x800FFFFFFFFFFFFFu) | (field << 52)));
  }
}

struct LayoutCase {
  double value;
  int precision;
  const char* text;
  const char* why;
};

TEST(GeneralNumberText, FixedAndScientificBoundaries) {
  const LayoutCase rows[] = {
      {12, 2, "12", "point equal to the precision stays fixed"},
      {123, 2, "1.2E2", "point one past the precision turns scientific"},
      {1.5, 2, "1.5", "fixed with integer part and fraction"},
      {0.00015, 2, "0.00015", "point -3 with digits"},
      {0.000015, 2, "1.5E-5", "point -4"},
      {1, 2, "1", "one digit, exponent would be 0"},
      {-5e-6, 2, "-5E-6", "single digit in scientific notation: no mark"},
      {123456789012345678.0, 18, "123456789012345680",
       "precision 18: fixed, the 18th digit a zero"},
      {1e18, 18, "1E18", "point 19 at precision 18"},
      {0.1, 18, "0.100000000000000006", "0.1's double is 0.10000000000000000555..."},
      {1.0 / 3.0, 18, "0.333333333333333315", "18 digits of one third's double"},
      {2.0 / 3.0, 2, "0.67", "rounded at two digits"},
      {1e-300, 18, "1.00000000000000002E-300", "wide scaling with three factors"},
      {1e300, 18, "1.00000000000000005E300", "wide scaling by division"},
      {-1.0, 18, "-1", "minus one"},
  };
  for (const LayoutCase& row : rows) {
    EXPECT_EQ(GeneralNumberText(row.value, row.precision, '.'), row.text) << row.why;
  }
}

}  // namespace
}  // namespace pavik
