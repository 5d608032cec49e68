// RoundDecimals and the two conversions: their intermediate values, the half-up rule on the
// stored double, and each fault at the stage that meets it.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/detail/conversion_steps.h"
#include "core/parse_amount.h"
#include "core/math_error.h"
#include "tests/core/host_rounding.h"

namespace pavik {
namespace {

using namespace detail;

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

constexpr double kMaxDouble = std::numeric_limits<double>::max();

using test::HostRounding;

struct LireToEuroCase {
  std::string_view text;
  double q, t, d, euro;
};

// From the amount text to the euro amount, with q = lire / EuroRate, t = 100 q, d = t - floor(t).
constexpr LireToEuroCase kLireToEuro[] = {
    {"1000", 0.5164568990894864, 51.64568990894865, 0.645689908948647, 0.52},
    {"1936.27", 1, 100, 0, 1},
    {"1", 0.0005164568990894864, 0.05164568990894865, 0.05164568990894865, 0.0},
    {"0", 0, 0, 0, 0.0},
    {"-1000", -0.5164568990894864, -51.64568990894865, 0.354310091051353, -0.52},
    {"999999999", 516456.8985730296, 51645689.857302964, 0.8573029637336731, 516456.9},
    {"100000", 51.64568990894865, 5164.568990894864, 0.5689908948643279, 51.65},
    {"9.68135", 0.005, 0.5, 0.5, 0.01},    // a tie, rounded up
    {"-9.68135", -0.005, -0.5, 0.5, 0.0},  // a tie, rounded toward +infinity: +0
    {"29.04405", 0.015, 1.5, 0.5, 0.02},
    {"-29.04405", -0.015, -1.5, 0.5, -0.01},
    {"-1", -0.0005164568990894864, -0.05164568990894865, 0.9483543100910513, 0.0},  // -1 + 1
    {"-0", -0.0, -0.0, 0, -0.0},
    {"1e305", 5.164568990894865e301, 5.1645689908948645e303, 0, 5.164568990894865e301},
};

struct EuroToLireCase {
  std::string_view text;
  double v, d, lire;
};

// From the amount text to the lire amount, with v = euro x EuroRate and d = v - floor(v).
constexpr EuroToLireCase kEuroToLire[] = {
    {"1", 1936.27, 0.2699999999999818, 1936},
    {"0.5", 968.135, 0.1349999999999909, 968},
    {"2.5", 4840.675, 0.6750000000001819, 4841},
    {"0.01", 19.3627, 0.36270000000000024, 19},
    {"0.005", 9.68135, 0.6813500000000001, 10},
    {"-1", -1936.27, 0.7300000000000182, -1936},
    {"-2.5", -4840.675, 0.3249999999998181, -4841},
    // The exact product is a hair below the tie, but stored as a double it is the tie.
    {"50", 96813.5, 0.5, 96814},
    {"-50", -96813.5, 0.5, -96813},
    {"150", 290440.5, 0.5, 290441},
    {"-150", -290440.5, 0.5, -290440},
    {"1000000", 1936270000, 0, 1936270000},
};

class ConversionWorked : public HostRounding {};

TEST_P(ConversionWorked, LireToEuro) {
  for (const LireToEuroCase& c : kLireToEuro) {
    const double lire = ParseAmount(c.text);
    const LireToEuroSteps steps = ConvertLireToEuroSteps(lire);
    EXPECT_EQ(Bits(steps.q), Bits(c.q)) << c.text << " q = " << steps.q;
    EXPECT_EQ(Bits(steps.rounding.t), Bits(c.t)) << c.text << " t = " << steps.rounding.t;
    EXPECT_EQ(Bits(steps.rounding.d), Bits(c.d)) << c.text << " d = " << steps.rounding.d;
    EXPECT_EQ(Bits(steps.euro), Bits(c.euro)) << c.text << " euro = " << steps.euro;
    EXPECT_EQ(Bits(ConvertLireToEuro(lire)), Bits(c.euro)) << c.text;
  }
}

TEST_P(ConversionWorked, EuroToLire) {
  for (const EuroToLireCase& c : kEuroToLire) {
    const double euro = ParseAmount(c.text);
    const EuroToLireSteps steps = ConvertEuroToLireSteps(euro);
    EXPECT_EQ(Bits(steps.v), Bits(c.v)) << c.text << " v = " << steps.v;
    EXPECT_EQ(Bits(steps.rounding.d), Bits(c.d)) << c.text << " d = " << steps.rounding.d;
    EXPECT_EQ(Bits(steps.lire), Bits(c.lire)) << c.text << " lire = " << steps.lire;
    EXPECT_EQ(Bits(ConvertEuroToLire(euro)), Bits(c.lire)) << c.text;
  }
}

enum class Direction { LireToEuro, EuroToLire };

enum class Stage { Product, Scale, Floor, Fraction, Compare, Unscale, Store, None };

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::Product:
      return "the product or quotient with EuroRate";
    case Stage::Scale:
      return "t = p x value";
    case Stage::Floor:
      return "f = floor(t)";
    case Stage::Fraction:
      return "d = t - f";
    case Stage::Compare:
      return "d >= 0.5";
    case Stage::Unscale:
      return "r / p";
    case Stage::Store:
      return "the result as a double";
    case Stage::None:
      return "no stage";
  }
  return "?";
}

enum class Kind { None, InvalidOp, Overflow, Other };

struct Outcome {
  Stage stage = Stage::None;
  Kind kind = Kind::None;
  std::string message;
};

Kind KindOf(const EMathError& error) {
  if (dynamic_cast<const EInvalidOp*>(&error) != nullptr) return Kind::InvalidOp;
  if (dynamic_cast<const EOverflow*>(&error) != nullptr) return Kind::Overflow;
  return Kind::Other;
}

// Runs a conversion one stage at a time and reports the first that throws: every stage before
// it must have completed.
Outcome RunStageByStage(Direction direction, double amount) {
  Stage stage = Stage::Product;
  try {
    const bool to_euro = direction == Direction::LireToEuro;
    const double first = to_euro ? LireToEuroQuotient(amount) : EuroToLireProduct(amount);
    stage = Stage::Scale;
    const Extended p = DecimalScale(to_euro ? 2 : 0);
    const double t = ScaleToUnits(p, first);
    stage = Stage::Floor;
    const Extended f = FloorUnits(t);
    stage = Stage::Fraction;
    const double d = FractionOfUnits(t, f);
    stage = Stage::Compare;
    const double r = RoundedUnits(d, f);
    stage = Stage::Unscale;
    const Extended result = UnscaleUnits(r, p);
    stage = Stage::Store;
    FpFlags flags;
    ToDouble(result, Rounding::Nearest, flags);
    if (flags.overflow || flags.invalid) return {Stage::Store, Kind::Other, "flags"};
    return {};
  } catch (const EMathError& error) {
    return {stage, KindOf(error), error.what()};
  }
}

Outcome RunWhole(Direction direction, double amount) {
  try {
    if (direction == Direction::LireToEuro) {
      ConvertLireToEuro(amount);
    } else {
      ConvertEuroToLire(amount);
    }
    return {};
  } catch (const EMathError& error) {
    return {Stage::None, KindOf(error), error.what()};
  }
}

struct FaultCase {
  Direction direction;
  std::string_view text;
  Stage stage;
  Kind kind;
};

constexpr const char* kInvalidMessage = "Invalid floating point operation";
constexpr const char* kOverflowMessage = "Floating point overflow";

constexpr FaultCase kFaults[] = {
    // Infinity minus infinity when the fractional part is formed.
    {Direction::LireToEuro, "+INF", Stage::Fraction, Kind::InvalidOp},
    {Direction::LireToEuro, "-INF", Stage::Fraction, Kind::InvalidOp},
    {Direction::LireToEuro, "1e309", Stage::Fraction, Kind::InvalidOp},
    {Direction::LireToEuro, "1e5000", Stage::Fraction, Kind::InvalidOp},
    {Direction::EuroToLire, "+INF", Stage::Fraction, Kind::InvalidOp},
    {Direction::EuroToLire, "-INF", Stage::Fraction, Kind::InvalidOp},
    {Direction::EuroToLire, "1e309", Stage::Fraction, Kind::InvalidOp},
    {Direction::EuroToLire, "-1e5000", Stage::Fraction, Kind::InvalidOp},
    // A NaN passes every arithmetic stage quietly and faults on the comparison with 0.5.
    {Direction::LireToEuro, "+NAN", Stage::Compare, Kind::InvalidOp},
    {Direction::LireToEuro, "-NAN", Stage::Compare, Kind::InvalidOp},
    {Direction::EuroToLire, "+NAN", Stage::Compare, Kind::InvalidOp},
    {Direction::EuroToLire, "-NAN", Stage::Compare, Kind::InvalidOp},
    // Storing the product with EuroRate as a double.
    {Direction::EuroToLire, "1e305", Stage::Product, Kind::Overflow},
    {Direction::EuroToLire, "-1e305", Stage::Product, Kind::Overflow},
    {Direction::EuroToLire, "9.284310219454498e304", Stage::Product, Kind::Overflow},
    {Direction::EuroToLire, "1.7976931348623157e308", Stage::Product, Kind::Overflow},
    // Just below the overflow, and the extremes that never fault.
    {Direction::EuroToLire, "9.284310219454496e304", Stage::None, Kind::None},
    {Direction::EuroToLire, "-9.284310219454496e304", Stage::None, Kind::None},
    {Direction::LireToEuro, "1.7976931348623157e308", Stage::None, Kind::None},
    {Direction::LireToEuro, "-1.7976931348623157e308", Stage::None, Kind::None},
    {Direction::LireToEuro, "5e-324", Stage::None, Kind::None},
    {Direction::EuroToLire, "-5e-324", Stage::None, Kind::None},
};

TEST_P(ConversionWorked, EachFaultAtItsStage) {
  for (const FaultCase& c : kFaults) {
    const double amount = ParseAmount(c.text);
    const Outcome staged = RunStageByStage(c.direction, amount);
    const char* direction = c.direction == Direction::LireToEuro ? "lire to euro" : "euro to lire";
    EXPECT_EQ(staged.stage, c.stage)
        << direction << " of " << c.text << " faulted at " << StageName(staged.stage)
        << ", expected " << StageName(c.stage);
    EXPECT_EQ(staged.kind, c.kind) << direction << " of " << c.text;
    const Outcome whole = RunWhole(c.direction, amount);
    EXPECT_EQ(whole.kind, c.kind) << direction << " of " << c.text;
    const char* message = c.kind == Kind::InvalidOp  ? kInvalidMessage
                          : c.kind == Kind::Overflow ? kOverflowMessage
                                                     : "";
    EXPECT_EQ(whole.message, message) << direction << " of " << c.text;
  }
}

// A fault leaves nothing behind: the next conversion gives what it gives on its own.
TEST_P(ConversionWorked, FaultLeavesNoTrace) {
  const double first = ConvertLireToEuro(1000);
  EXPECT_THROW(ConvertEuroToLire(ParseAmount("+NAN")), EInvalidOp);
  EXPECT_THROW(ConvertEuroToLire(1e305), EOverflow);
  EXPECT_EQ(Bits(ConvertLireToEuro(1000)), Bits(first));
  EXPECT_EQ(Bits(first), Bits(0.52));
}

PAVIK_INSTANTIATE_FOR_EVERY_HOST_ROUNDING(ConversionWorked);

struct RoundingCase {
  std::int32_t count;
  double value;
  std::uint64_t significand;  // the extended result, as bits
  std::uint16_t sign_exponent;
  const char* why;
};

// Results derived with exact rational arithmetic through the same stored doubles.
constexpr RoundingCase kRoundings[] = {
    {0, 2.5, 0xC000000000000000u, 0x4000, "a tie goes up: 3"},
    {0, -2.5, 0x8000000000000000u, 0xC000, "a negative tie goes toward +infinity: -2"},
    {0, 0.49999999999999994, 0, 0, "just below the tie: 0, where floor(t + 0.5) would give 1"},
    {0, -0.0, 0, 0x8000, "-0 stays -0"},
    {0, -0.4, 0, 0, "a negative value rounding to zero gives +0"},
    {0, -0.5, 0, 0, "-0.5 is a tie: -1 + 1 = +0"},
    {0, 4503599627370495.5, 0x8000000000000000u, 0x4033, "the last half below 2^52: 2^52"},
    {0, 4503599627370497.0, 0x8000000000000800u, 0x4033, "whole above 2^52: unchanged"},
    {0, kMaxDouble, 0xFFFFFFFFFFFFF800u, 0x43FE, "the largest double is whole"},
    {2, 1.005, 0x8000000000000000u, 0x3FFF, "t is stored as 100.49999999999999: down to 1"},
    {2, 0.125, 0x851EB851EB851EB8u, 0x3FFC, "a tie in cents: 13 / 100"},
    {2, -0.125, 0xF5C28F5C28F5C28Fu, 0xBFFB, "a negative tie in cents: -12 / 100"},
    {2, 0.285, 0x8F5C28F5C28F5C29u, 0x3FFD, "t is stored below the tie: 28 / 100"},
    {2, 1.7976931348623156e306, 0xA3D70A3D70A3D1ECu, 0x43F8, "t at the top of the double range"},
    {1, 0.25, 0x999999999999999Au, 0x3FFD, "one decimal: 3 / 10"},
    {3, 1.0005, 0x8020C49BA5E353F8u, 0x3FFF, "three decimals: 1001 / 1000"},
    {27, 1.0, 0x800000000000007Bu, 0x3FFF, "10^27 is exact, t = 1e27 as a double is not"},
    {-1, 15.0, 0xA000000000000000u, 0x4003, "to tens: 1.5 rounds to 2, times 10"},
    {-2, 1250.0, 0xA280000000000000u, 0x4009, "to hundreds: 12.5 rounds to 13, times 100"},
};

class RoundDecimalsWorked : public HostRounding {};

TEST_P(RoundDecimalsWorked, HalfUpOnTheStoredDouble) {
  for (const RoundingCase& c : kRoundings) {
    const Extended got = RoundDecimals(c.count, c.value);
    EXPECT_EQ(got.significand, c.significand) << c.why;
    EXPECT_EQ(got.sign_exponent, c.sign_exponent) << c.why;
  }
}

TEST_P(RoundDecimalsWorked, Faults) {
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kSignallingNaN = std::numeric_limits<double>::signaling_NaN();
  EXPECT_THROW(RoundDecimals(0, kInf), EInvalidOp);
  EXPECT_THROW(RoundDecimals(2, -kInf), EInvalidOp);
  EXPECT_THROW(RoundDecimals(2, kNaN), EInvalidOp);
  EXPECT_THROW(RoundDecimals(0, kSignallingNaN), EInvalidOp);
  EXPECT_THROW(RoundDecimals(2, kMaxDouble), EOverflow);  // t passes the double range
  EXPECT_THROW(RoundDecimals(2, -1e307), EOverflow);
  EXPECT_THROW(RoundDecimals(5000, 1.0), EOverflow);  // 10^5000 passes the extended range
  EXPECT_THROW(RoundDecimals(-5000, 1.0), EOverflow);
  EXPECT_THROW(RoundDecimals(std::numeric_limits<std::int32_t>::min(), 0.0), EOverflow);
  EXPECT_THROW(RoundDecimals(std::numeric_limits<std::int32_t>::max(), 0.0), EOverflow);
  // The stages before the faulting one complete: an infinite t floors to itself.
  const double t = ScaleToUnits(DecimalScale(2), kInf);
  EXPECT_EQ(Bits(t), Bits(kInf));
  EXPECT_TRUE(FloorUnits(t).IsInfinity());
  EXPECT_THROW(FractionOfUnits(t, FloorUnits(t)), EInvalidOp);
  const double nan_t = ScaleToUnits(DecimalScale(2), kNaN);
  EXPECT_TRUE(std::isnan(FractionOfUnits(nan_t, FloorUnits(nan_t))));
  EXPECT_THROW(RoundedUnits(nan_t, FloorUnits(nan_t)), EInvalidOp);
}

// What a call gives: the bits of its result, or the kind and message of its error.
struct Result {
  std::uint64_t bits = 0;
  Kind kind = Kind::None;
  std::string message;
  friend bool operator==(const Result&, const Result&) = default;
};

template <typename Call>
Result Capture(Call call) {
  try {
    return {Bits(call()), Kind::None, ""};
  } catch (const EMathError& error) {
    return {0, KindOf(error), error.what()};
  }
}

// Doubles from every binade and of every kind, with many near the half-up ties of the
// conversions: (n + 1/2) / 100 euro times the rate in lire, (n + 1/2) / rate in euro, and
// halves at the given count of decimals.
std::vector<double> Amounts(std::mt19937_64& random) {
  std::vector<double> out = {0.0,
                             -0.0,
                             kMaxDouble,
                             -kMaxDouble,
                             5e-324,
                             -5e-324,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::signaling_NaN()};
  for (int i = 0; i < 40000; ++i) {
    out.push_back(std::bit_cast<double>(random()));
    const double n =
        static_cast<double>(static_cast<std::int64_t>(random() >> (random() % 64)) >> 1);
    out.push_back((n + 0.5) / 100 * EuroRate);
    out.push_back((n + 0.5) / EuroRate);
    out.push_back(n + 0.5);
    out.push_back((n + 0.5) / 100);
    out.push_back(std::nextafter((n + 0.5) / 100, 0.0));
    out.push_back(-(n + 0.5) / 100 * EuroRate);
  }
  return out;
}

// The fast path's domain, as conversion_steps.h states it: where it gives a result, that is
// the stages' result; inside its range of magnitudes it gives one except within 12 x 2^-point
// of a tie of t, where the stages decide. Returns whether it declined.
bool CheckFastPath(Direction direction, double amount) {
  const bool to_euro = direction == Direction::LireToEuro;
  const std::optional<double> fast =
      to_euro ? ConvertLireToEuroFast(amount) : ConvertEuroToLireFast(amount);
  const Result staged = Capture([&] {
    return to_euro ? ConvertLireToEuroSteps(amount).euro : ConvertEuroToLireSteps(amount).lire;
  });
  const char* name = to_euro ? "lire to euro of " : "euro to lire of ";
  if (fast) {
    EXPECT_EQ((Result{Bits(*fast), Kind::None, ""}), staged) << name << std::hexfloat << amount;
    return false;
  }
  const double magnitude = std::fabs(amount);
  const bool in_range = to_euro ? magnitude >= 0x1p-1000 && magnitude < 0x1p53
                                : magnitude >= 0x1p-22 && magnitude < 0x1p38;
  if (in_range) {
    const RoundingSteps rounding =
        to_euro ? ConvertLireToEuroSteps(amount).rounding : ConvertEuroToLireSteps(amount).rounding;
    const int point = (to_euro ? 56 : 41) - std::ilogb(amount);
    EXPECT_LT(std::fabs(rounding.d - 0.5), std::ldexp(12.0, -point))
        << name << std::hexfloat << amount << ": declined away from a tie";
  }
  return true;
}

// Each conversion takes one fast path, from the high word of one product, and the stages
// wherever it gives nothing; the stage-by-stage functions do each step separately in extended.
// They must never differ: on every binade and kind, near the ties, and at the edges of the
// fast path's range.
TEST(Shortcuts, SameAsTheStages) {
  std::mt19937_64 random(1999);
  std::vector<double> amounts = Amounts(random);
  for (const double edge :
       {0x1p-1000, 0x1p-7, 0x1p53, 0x1p-22, 0x1p38, 0x1p41, 0x1p52, 0x1p56, 0x1p-1022, 0x1p-1074}) {
    for (const double amount : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 1e300)}) {
      amounts.push_back(amount);
      amounts.push_back(-amount);
    }
  }
  for (const double amount : amounts) {
    ASSERT_EQ(Capture([&] { return ConvertLireToEuro(amount); }),
              Capture([&] { return ConvertLireToEuroSteps(amount).euro; }))
        << "lire to euro of " << amount << " (" << std::hex << Bits(amount) << ")";
    ASSERT_EQ(Capture([&] { return ConvertEuroToLire(amount); }),
              Capture([&] { return ConvertEuroToLireSteps(amount).lire; }))
        << "euro to lire of " << amount << " (" << std::hex << Bits(amount) << ")";
    CheckFastPath(Direction::LireToEuro, amount);
    CheckFastPath(Direction::EuroToLire, amount);
  }
}

// Through the window around the ties: amounts 24 units in the last place either side of the
// one nearest to each tie r + 1/2 of t, in every binade of the fast path's range. Each unit
// moves t by less than one unit of 2^-point, so every step of the window is met, and so are
// both of its sides.
TEST(Shortcuts, AcrossTheTieWindows) {
  std::mt19937_64 random(2024);
  int declined = 0;
  int decided = 0;
  for (int i = 0; i < 4000; ++i) {
    const int binary_digits = static_cast<int>(random() % 48) + 1;  // r below 2^48
    const auto whole = static_cast<double>((random() >> (64 - binary_digits)) | 1u);
    const double tie = whole + 0.5;
    for (const Direction direction : {Direction::LireToEuro, Direction::EuroToLire}) {
      const bool to_euro = direction == Direction::LireToEuro;
      const double centre = to_euro ? tie / 100 * EuroRate : tie / EuroRate;
      for (const double sign : {1.0, -1.0}) {
        const std::uint64_t bits = Bits(sign * centre);
        for (std::int64_t step = -24; step <= 24; ++step) {
          const double amount = std::bit_cast<double>(bits + static_cast<std::uint64_t>(step));
          const Result whole_call = Capture(
              [&] { return to_euro ? ConvertLireToEuro(amount) : ConvertEuroToLire(amount); });
          const Result staged = Capture([&] {
            return to_euro ? ConvertLireToEuroSteps(amount).euro
                           : ConvertEuroToLireSteps(amount).lire;
          });
          ASSERT_EQ(whole_call, staged)
              << (to_euro ? "lire to euro of " : "euro to lire of ") << std::hexfloat << amount;
          (CheckFastPath(direction, amount) ? declined : decided) += 1;
        }
      }
    }
  }
  // The sweep reaches both sides of the window: the amounts that the stages decide, and the
  // ones the fast path decides right beside them.
  EXPECT_GT(declined, 0);
  EXPECT_GT(decided, declined);
}

// Every whole number of cents r up to 300,000, and a spread of larger ones up to 2^52, as the
// last division of lire to euro meets them.
TEST(Shortcuts, EveryCentCountOfLireToEuro) {
  std::mt19937_64 random(7);
  for (std::uint64_t r = 1; r <= 400000; ++r) {
    const std::uint64_t cents = r <= 300000 ? r : (random() >> (random() % 52 + 12)) + 1;
    for (const double sign : {1.0, -1.0}) {
      const double lire = sign * static_cast<double>(cents) / 100 * EuroRate;
      ASSERT_EQ(Capture([&] { return ConvertLireToEuro(lire); }),
                Capture([&] { return ConvertLireToEuroSteps(lire).euro; }))
          << "lire to euro of " << lire;
    }
  }
}

// Euro amounts whose exact product with the rate lies at a tie of the rounding to 64 bits, or
// rounds to 64 bits onto a tie of the rounding to 53, or both, and their neighbours: there the
// order of the two roundings decides v. The significand is solved for from the rate's, whose
// odd part has an inverse modulo every power of two. From 2^40 euro up, v's last bit is its
// half, so a v one unit off changes the lire.
TEST(Shortcuts, EuroToLireAtTheTiesOfBothRoundings) {
  constexpr std::uint64_t kFraction = 0x000FFFFFFFFFFFFFu;
  const std::uint64_t rate = (std::bit_cast<std::uint64_t>(EuroRate) & kFraction) | (kFraction + 1);
  const int twos = std::countr_zero(rate);
  const std::uint64_t odd = rate >> twos;
  std::uint64_t inverse = odd;  // Newton's iteration doubles the correct low bits each time
  for (int i = 0; i < 6; ++i) inverse *= 2 - odd * inverse;
  ASSERT_EQ(odd * inverse, 1u);

  std::mt19937_64 random(1936);
  // The 53-bit product of two significands has 105 or 106 bits: 41 or 42 of them are dropped
  // by the rounding to 64 bits, and 11 more by the rounding to 53.
  for (const int below : {41, 42}) {
    const std::uint64_t half = std::uint64_t{1} << (below - 1);
    const std::uint64_t tie = std::uint64_t{0x400} << below;
    for (const auto& [residue, bits] :
         {std::pair{half, below}, std::pair{tie, below + 11}, std::pair{tie | half, below + 11}}) {
      const int solved = bits - twos;  // low bits of the significand that the residue fixes
      const std::uint64_t low_mask = (std::uint64_t{1} << solved) - 1;
      const std::uint64_t low = ((residue >> twos) * inverse) & low_mask;
      for (int i = 0; i < 3000; ++i) {
        const std::uint64_t significand =
            ((kFraction + 1) | (random() & kFraction & ~low_mask)) | low;
        // 2^-8 .. 2^40 euro, a third of them from 2^40.
        const int exponent = i % 3 == 0 ? 40 : static_cast<int>(random() % 49) - 8;
        for (const std::int64_t step : {0, -1, 1}) {
          const double magnitude = std::ldexp(
              static_cast<double>(significand + static_cast<std::uint64_t>(step)), exponent - 52);
          for (const double euro : {magnitude, -magnitude}) {
            ASSERT_EQ(Capture([&] { return ConvertEuroToLire(euro); }),
                      Capture([&] { return ConvertEuroToLireSteps(euro).lire; }))
                << "euro to lire of " << std::hexfloat << euro;
          }
        }
      }
    }
  }
}

// p is 10^count exactly for the counts that squaring and multiplying keeps exact.
TEST(DecimalScale, ExactPowers) {
  std::uint64_t power = 1;
  for (std::int32_t count = 0; count <= 19; ++count) {
    EXPECT_EQ(ToUint64(DecimalScale(count)), power) << count;
    if (count < 19) power *= 10;
  }
  for (std::int32_t count = 19; count < 27; ++count) {
    FpFlags flags;
    const Extended next = Mul(DecimalScale(count), DecimalScale(1), flags);
    EXPECT_FALSE(flags.inexact) << count;
    EXPECT_EQ(next, DecimalScale(count + 1)) << count;
  }
}

PAVIK_INSTANTIATE_FOR_EVERY_HOST_ROUNDING(RoundDecimalsWorked);

}  // namespace
}  // namespace pavik
