// The batch's writers that convert and write in one step, WriteLireToEuroText and
// LireTextLayout::WriteEuroToLire, take the whole units from the conversion's fast path and
// write their text without the double between. Each must give what the conversion followed by
// the writer of its double gives, byte for byte, error for error: against ConvertLireToEuro
// then WriteEuroText, and against the conversion's stages then the general layout, which share
// neither the fast path nor the whole-cents text; for the lire, against ConvertEuroToLire and
// the stages, each then Write, under settings whose layouts tell the sign.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/detail/conversion_steps.h"
#include "core/euro_text.h"
#include "core/lire_text.h"
#include "core/math_error.h"
#include "core/regional_settings.h"
#include "tests/core/test_scale.h"

namespace pavik {
namespace {

using detail::ConvertEuroToLireSteps;
using detail::ConvertLireToEuroSteps;

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }
double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// What a writer gives: its text, or the message of its error.
struct Outcome {
  std::string text;
  std::string error;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Call>
Outcome Capture(Call call) {
  try {
    return {call(), ""};
  } catch (const EMathError& error) {
    return {"", error.what()};
  }
}

// Amounts of both directions: zeros, the smallest and largest doubles, infinities and NaNs,
// each fast path's domain edges with their neighbours, every binade from 2^-30 to 2^60 at
// random, the amounts beside the half-up ties of both conversions (lire (n + 1/2) / 100 x
// EuroRate, euro (n + 1/2) / EuroRate, 24 ulps either side), and the amounts of the batch:
// whole lire and whole cents, of both signs.
std::vector<double> Amounts() {
  std::vector<double> out = {0.0,
                             -0.0,
                             5e-324,
                             -5e-324,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             9.284310219454498e304,  // euro to lire overflows from here
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::signaling_NaN(),
                             1.0,
                             -1.0,   // 0 euro: "0", not negative
                             -9.68,  // the largest lire below half a cent
                             -9.69,  // one cent
                             50.0,   // its product lies below the tie and stores onto it
                             -50.0,
                             1e8 * EuroRate,  // 10^8 euro: nine integer digits
                             999999999999999.0};
  for (const double edge : {0x1p-1000, 0x1p-7, 0x1p53, 0x1p-22, 0x1p38, 0x1p44, 0x1p-1022}) {
    double below = edge;
    double above = edge;
    for (int i = 0; i < 4; ++i) {
      for (const double amount : {below, above}) {
        out.push_back(amount);
        out.push_back(-amount);
      }
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
    }
  }
  std::mt19937_64 random(1936);
  const int draws = test::Scaled(200000);
  for (int i = 0; i < draws; ++i) {
    const std::uint64_t field = 1023 - 30 + random() % 91;
    out.push_back(FromBits((random() & 0x800FFFFFFFFFFFFFu) | (field << 52)));
  }
  for (int i = 0; i < test::Scaled(4000); ++i) {
    const int binary_digits = static_cast<int>(random() % 48) + 1;
    const auto n = static_cast<double>(random() >> (64 - binary_digits));
    for (const double centre : {(n + 0.5) / 100 * EuroRate, (n + 0.5) / EuroRate}) {
      for (std::int64_t step = -24; step <= 24; ++step) {
        const double amount = FromBits(Bits(centre) + static_cast<std::uint64_t>(step));
        out.push_back(amount);
        out.push_back(-amount);
      }
    }
  }
  for (int whole = 1; whole <= test::Scaled(200000); ++whole) {
    out.push_back(whole);
    out.push_back(-static_cast<double>(whole) / 100);
  }
  return out;
}

const std::vector<double>& TheAmounts() {
  static const std::vector<double> amounts = Amounts();
  return amounts;
}

std::string Text(const char* begin, const char* end) { return std::string(begin, end); }

TEST(WriteLireToEuroText, SameAsTheConversionThenItsText) {
  int mismatches = 0;
  for (const double lire : TheAmounts()) {
    for (const char mark : {'.', ','}) {
      const Outcome fused = Capture([&] {
        char out[kNumberTextRoom];
        return Text(out, WriteLireToEuroText(out, lire, mark));
      });
      const Outcome written = Capture([&] {
        char out[kNumberTextRoom];
        return Text(out, WriteEuroText(out, ConvertLireToEuro(lire), mark));
      });
      const Outcome general =
          Capture([&] { return GeneralNumberText(ConvertLireToEuroSteps(lire).euro, 15, mark); });
      if ((fused != written || fused != general) && ++mismatches <= 10) {
        ADD_FAILURE() << "lire " << std::hexfloat << lire << std::defaultfloat << " (" << lire
                      << "), mark '" << mark << "': '" << fused.text << fused.error
                      << "', the conversion then WriteEuroText '" << written.text << written.error
                      << "', the stages then the general layout '" << general.text << general.error
                      << "'";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The lire layouts under which a sign shows: the defaults ("-" before the number, no symbol),
// a symbol with a negative layout that puts the sign after the number, and a symbol longer
// than an affix's fixed store.
std::vector<TRegionalSettings> LireSettings() {
  TRegionalSettings plain;
  TRegionalSettings italian;
  italian.DecimalMark = ',';
  italian.GroupMark = '.';
  italian.CurrencySymbol = "L.";
  italian.CurrencyPattern = 2;              // "$ *"
  italian.NegCurrencyPattern = 7;           // "*$-"
  TRegionalSettings long_symbol = italian;  // past the affixes' one fixed store
  long_symbol.CurrencySymbol = "Lire italiane (ITL)";
  long_symbol.NegCurrencyPattern = 4;  // "($*)"
  return {plain, italian, long_symbol};
}

TEST(WriteEuroToLire, SameAsTheConversionThenItsText) {
  int mismatches = 0;
  for (const TRegionalSettings& settings : LireSettings()) {
    const LireTextLayout layout(settings);
    std::vector<char> out(layout.Room());
    for (const double euro : TheAmounts()) {
      const Outcome fused =
          Capture([&] { return Text(out.data(), layout.WriteEuroToLire(out.data(), euro)); });
      const Outcome written = Capture(
          [&] { return Text(out.data(), layout.Write(out.data(), ConvertEuroToLire(euro))); });
      const Outcome staged =
          Capture([&] { return FormatLireText(ConvertEuroToLireSteps(euro).lire, settings); });
      if ((fused != written || fused != staged) && ++mismatches <= 10) {
        ADD_FAILURE() << "euro " << std::hexfloat << euro << std::defaultfloat << " (" << euro
                      << "), symbol '" << settings.CurrencySymbol << "': '" << fused.text
                      << fused.error << "', the conversion then Write '" << written.text
                      << written.error << "', the stages then FormatLireText '" << staged.text
                      << staged.error << "'";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Worked cases, so that a fault shared by the writers compared above still shows.
TEST(ConvertedTexts, WorkedCases) {
  const struct {
    double lire;
    const char* euro;  // WriteLireToEuroText with ','
    const char* why;
  } euro_cases[] = {
      {1000, "0,52", "the typical amount"},
      {-1000, "-0,52", "the sign before the digits"},
      {-1, "0", "-1 lire is 0 euro: not negative"},
      {-9.68, "0", "the largest lire below half a cent"},
      {-9.69, "-0,01", "the smallest of one cent"},
      {0.0, "0", "zero"},
      {1936.27, "1", "one euro: no cents"},
      {193627000000.0, "100000000", "nine integer digits"},
      {1e9, "516456,9", "cents with one digit"},
  };
  for (const auto& c : euro_cases) {
    char out[kNumberTextRoom];
    EXPECT_EQ(Text(out, WriteLireToEuroText(out, c.lire, ',')), c.euro) << c.why;
  }
  const struct {
    double euro;
    const char* lire;  // WriteEuroToLire under the second settings of LireSettings
    const char* why;
  } lire_cases[] = {
      {1, "L. 1.936", "the positive layout"},
      {-1, "1.936L.-", "the negative layout"},
      {1000, "L. 1.936.270", "groups of three"},
      {-0.0001, "L. 0", "-0.0001 euro is 0 lire: the positive layout"},
      {0.0, "L. 0", "zero"},
      {0.01, "L. 19", "a cent"},
      {50, "L. 96.814", "the product stores onto the tie, which rounds up"},
      {-50, "96.813L.-", "a negative tie rounds toward +infinity"},
      {1e8, "L. 193.627.000.000", "four groups"},
  };
  const LireTextLayout layout(LireSettings()[1]);
  std::vector<char> out(layout.Room());
  for (const auto& c : lire_cases) {
    EXPECT_EQ(Text(out.data(), layout.WriteEuroToLire(out.data(), c.euro)), c.lire) << c.why;
  }
  char euro[kNumberTextRoom];
  EXPECT_THROW(WriteLireToEuroText(euro, std::numeric_limits<double>::infinity(), ','), EInvalidOp);
  EXPECT_THROW(layout.WriteEuroToLire(out.data(), 1e305), EOverflow);
  EXPECT_THROW(layout.WriteEuroToLire(out.data(), std::numeric_limits<double>::quiet_NaN()),
               EInvalidOp);
}

}  // namespace
}  // namespace pavik
