#include "core/conversion.h"

#include <bit>
#include <cstdint>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/conversion_steps.h"
#include "core/detail/double_format.h"
#include "core/math_error.h"

namespace pavik {
namespace amount_steps {
namespace {

using amount_division::DivideByFixed;
using amount_division::DivideSignificands;
using amount_division::FixedDivisor;
using amount_division::kPow10Divisors;
using amount_division::MakeFixedDivisor;

using detail::DoubleFormat;
constexpr std::uint64_t kDoubleSignBit = DoubleFormat::kSignBit;
constexpr std::uint64_t kDoubleInfinityBits = DoubleFormat::kInfinityBits;

// Exact small constants of RoundDecimals: 1 and 0.5 carry the integer bit alone.
constexpr Extended kOne{0x8000000000000000u, Extended::kBias};
constexpr Extended kHalf{0x8000000000000000u, Extended::kBias - 1};

// EuroRate widened exactly: the 52 stored fraction bits under the explicit integer bit, the
// double's exponent rebiased from 1023 to 16383.
constexpr std::uint64_t kEuroRateBits = std::bit_cast<std::uint64_t>(EuroRate);
static_assert(kEuroRateBits == 0x409E41147AE147AEu);
constexpr Extended kEuroRate{0x8000000000000000u | ((kEuroRateBits & DoubleFormat::kFractionMask)
                                                    << DoubleFormat::kExtraBits),
                             static_cast<std::uint16_t>(DoubleFormat::Field(kEuroRateBits) -
                                                        DoubleFormat::kBias + Extended::kBias)};
constexpr FixedDivisor kEuroRateDivisor = MakeFixedDivisor(kEuroRate);

constexpr bool IsFiniteDouble(double value) {
  return (std::bit_cast<std::uint64_t>(value) & kDoubleInfinityBits) != kDoubleInfinityBits;
}

[[noreturn, gnu::cold, gnu::noinline]] void RaiseFault(const FpFlags& flags) {
  if (flags.invalid) throw EInvalidOp();
  if (flags.zero_divide) throw EZeroDivide();
  throw EOverflow();
}

// The faults that the environment traps; underflow and inexact are delivered quietly.
inline void RaiseTrappedFaults(const FpFlags& flags) {
  if (flags.invalid || flags.zero_divide || flags.overflow) [[unlikely]] {
    RaiseFault(flags);
  }
}

}  // namespace

Extended DecimalScale(std::int32_t count) {
  // Squaring and multiplying is exact up to 10^27, so the table's exact entries are the same.
  if (count >= 0 && count <= 27) return kPow10Small[count];
  FpFlags flags;
  auto magnitude = static_cast<std::uint32_t>(count);
  if (count < 0) magnitude = 0u - magnitude;
  Extended power = kOne;
  Extended base = kPow10Small[1];
  for (;;) {
    if ((magnitude & 1u) != 0) power = Mul(power, base, flags);
    magnitude >>= 1;
    if (magnitude == 0 || flags.overflow) break;
    base = Mul(base, base, flags);
  }
  RaiseTrappedFaults(flags);
  if (count < 0) power = Div(kOne, power, flags);
  RaiseTrappedFaults(flags);
  return power;
}

double ScaleToUnits(Extended p, double value) {
  FpFlags flags;
  const Extended x = ExtendedFromDouble(value, flags);
  const double t = ToDouble(Mul(p, x, flags), Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return t;
}

Extended FloorUnits(double t) {
  FpFlags flags;
  const Extended f = RoundToIntegral(ExtendedFromDouble(t, flags), Rounding::Down, flags);
  RaiseTrappedFaults(flags);
  return f;
}

double FractionOfUnits(double t, Extended f) {
  FpFlags flags;
  const double d = ToDouble(Sub(ExtendedFromDouble(t, flags), f, flags), Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return d;
}

double RoundedUnits(double d, Extended f) {
  FpFlags flags;
  const Ordering order = Compare(ExtendedFromDouble(d, flags), kHalf, flags);
  RaiseTrappedFaults(flags);
  const Extended r = (order == Ordering::Less) ? f : Add(f, kOne, flags);
  const double stored = ToDouble(r, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return stored;
}

Extended UnscaleUnits(double r, Extended p) {
  FpFlags flags;
  const Extended result = Div(ExtendedFromDouble(r, flags), p, flags);
  RaiseTrappedFaults(flags);
  return result;
}

RoundingSteps RoundDecimalsSteps(std::int32_t count, double value) {
  RoundingSteps steps;
  const Extended p = DecimalScale(count);
  steps.t = ScaleToUnits(p, value);
  steps.f = FloorUnits(steps.t);
  steps.d = FractionOfUnits(steps.t, steps.f);
  steps.r = RoundedUnits(steps.d, steps.f);
  // p is formed again for the division; the same count gives the same bits.
  steps.result = UnscaleUnits(steps.r, DecimalScale(count));
  return steps;
}

double LireToEuroQuotient(double lire) {
  FpFlags flags;
  const Extended quotient = DivideByFixed(ExtendedFromDouble(lire, flags), kEuroRateDivisor, flags);
  const double q = ToDouble(quotient, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return q;
}

double EuroToLireProduct(double euro) {
  FpFlags flags;
  const double v =
      ToDouble(Mul(ExtendedFromDouble(euro, flags), kEuroRate, flags), Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return v;
}

namespace {

// r of RoundDecimals for a finite t, straight from the bits of t. Every step from the floor
// to r is exact, and so is the decision: d >= 0.5 holds exactly when t - floor(t) >= 0.5. For
// |t| >= 1 the fraction is a multiple of ulp(t) >= 2^-52, so a fraction below 0.5 is at most
// 0.5 - 2^-52 and stores exactly; for -1 < t < 0 the fraction 1 + t is above 0.5 exactly when
// t > -0.5, and at or below 0.5 when t <= -0.5, where it stores exactly as well.
inline double HalfUpUnits(double t) {
  constexpr std::uint64_t kHalfBits = 0x3FE0000000000000u;
  constexpr int kFractionBits = 52;
  const auto bits = std::bit_cast<std::uint64_t>(t);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t magnitude_bits = bits & ~kDoubleSignBit;
  const auto field = static_cast<int>(magnitude_bits >> kFractionBits);
  if (field >= DoubleFormat::kBias + kFractionBits) return t;  // already whole
  if (field < DoubleFormat::kBias) {  // |t| < 1, zeros and denormals included
    if (!negative) return magnitude_bits >= kHalfBits ? 1.0 : 0.0;
    if (magnitude_bits == 0) return t;                // -0 floors to -0 and keeps it
    return magnitude_bits <= kHalfBits ? 0.0 : -1.0;  // -1 + 1 is +0
  }
  const int shift = DoubleFormat::kBias + kFractionBits - field;  // 1 .. 52 bits below the point
  const std::uint64_t significand =
      (magnitude_bits & DoubleFormat::kFractionMask) | (std::uint64_t{1} << kFractionBits);
  const std::uint64_t whole = significand >> shift;
  const std::uint64_t fraction = significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // For a negative t, floor(t) is -(whole + 1) and adding one brings it back to -whole.
  // Up when fraction > half, or at the tie itself for a positive t; without a branch.
  const std::uint64_t rounded =
      whole + static_cast<std::uint64_t>(fraction + (negative ? 0u : 1u) > half);
  const auto magnitude = static_cast<double>(rounded);  // below 2^53: exact
  return negative ? -magnitude : magnitude;
}

// A 64-bit significand (top bit set) rounded to nearest, ties to even, to the 53 bits of a
// double: a carry out of the top gives 2^52 with one more in the exponent.
struct DoubleSignificand {
  std::uint64_t significand;
  int carry;
};
constexpr DoubleSignificand RoundTo53(std::uint64_t significand) {
  const std::uint64_t kept = detail::RoundToDoubleSignificand(significand);
  if (kept == DoubleFormat::kImplicitBit << 1) return {DoubleFormat::kImplicitBit, 1};
  return {kept, 0};
}

// floor(b x 2^64 / 25) for b = 0 .. 24: the binary fraction of b / 25, truncated.
struct TwentyFifths {
  std::uint64_t fraction[25];
};
constexpr TwentyFifths MakeTwentyFifths() {
  TwentyFifths out{};
  for (unsigned b = 1; b < 25; ++b) {
    out.fraction[b] = detail::Uint128::FromWords(b, 0).DivideBy(25).quotient;
  }
  return out;
}
constexpr TwentyFifths kTwentyFifths = MakeTwentyFifths();

// r / 100 stored as a double, for a whole r from 1 to 2^53, with the given sign bit. This is
// the stages' division of r by 100 in extended followed by the store, because rounding r / 100
// first to 64 bits and then to 53 gives the correctly rounded double: the quotient is never a
// tie of 53 bits (r / 25 either terminates within 49 bits or not at all), and it stays at least
// 2^-53 / 25 of its binade away from every tie (the tie m has r - 25 m a non-zero multiple of
// 2^(E-53)), far beyond the 2^-64 that the 64-bit rounding moves it. Here r / 25 is formed as
// the whole quotient and a 64-bit binary fraction of the remainder from a table; the table's
// truncation moves it less than 16 units of the 64-bit significand's last place, against the
// 41 units (2^11 / 50) by which it misses every tie.
double HundredthOf(std::uint64_t r, std::uint64_t sign) {
  PAVIK_ASSERT(r >= 1 && r <= (std::uint64_t{1} << 53));
  const std::uint64_t whole = r / 25;
  const auto remainder = static_cast<unsigned>(r - whole * 25);
  const std::uint64_t fraction = kTwentyFifths.fraction[remainder];
  // whole x 2^64 + fraction, shifted until its top bit is bit 127; high holds the top 64 bits.
  std::uint64_t high;
  bool sticky;
  int leading;
  if (whole != 0) {
    leading = std::countl_zero(whole);
    high = leading == 0 ? whole : (whole << leading) | (fraction >> (64 - leading));
    sticky = remainder != 0;
  } else {
    leading = 64 + std::countl_zero(fraction);
    high = fraction << (leading - 64);
    sticky = true;
  }
  std::uint64_t kept = detail::RoundToDoubleSignificand(high, sticky);
  // r / 25 lies in [2^(63 - leading), 2^(64 - leading)), and r / 100 a quarter of that.
  int exponent = 61 - leading;
  if (kept == DoubleFormat::kImplicitBit << 1) {
    kept >>= 1;
    ++exponent;
  }
  const auto field = static_cast<std::uint64_t>(exponent + DoubleFormat::kBias);
  return std::bit_cast<double>(sign | (field << DoubleFormat::kFractionBits) |
                               (kept & DoubleFormat::kFractionMask));
}

// ConvertLireToEuro on the integer significands, for a lire amount from 2^-1000 to below 2^56
// in magnitude. There every value of the stages is a normal double or extended, the product
// 100 q has at most 60 bits and so is exact before it is stored, and t stays below 2^52; the
// roundings are the stages' own (x / EuroRate to 64 bits, then 53; 100 q to 53; r / 100 to
// 64, then 53) and the half-up step is HalfUpUnits's. Returns false outside that domain.
bool LireToEuroOnSignificands(double lire, double& euro) {
  constexpr int kRateExponent = 10;  // 2^10 <= EuroRate < 2^11
  constexpr std::uint64_t kImplicitBit = DoubleFormat::kImplicitBit;
  const auto bits = std::bit_cast<std::uint64_t>(lire);
  const std::uint64_t sign = bits & kDoubleSignBit;
  const auto field = DoubleFormat::Field(bits);
  if (field < DoubleFormat::kBias - 1000 || field >= DoubleFormat::kBias + 56) return false;

  // q = x / EuroRate, rounded to 64 bits, then to 53: q = q53 x 2^(eq - 52).
  const std::uint64_t x53 = (bits & DoubleFormat::kFractionMask) | kImplicitBit;
  const amount_division::RoundedQuotient q64 = DivideSignificands(x53 << 11, kEuroRateDivisor);
  const DoubleSignificand q53 = RoundTo53(q64.significand);
  const int eq = field - DoubleFormat::kBias - kRateExponent + q64.scale + q53.carry;

  // t = 100 q: the exact product has 59 or 60 bits; rounded to 53, t = t53 x 2^(et - 52).
  const std::uint64_t product = q53.significand * 100;
  const int excess = (product >> 59) != 0 ? 7 : 6;
  std::uint64_t t53 = product >> excess;
  const std::uint64_t dropped = product & ((std::uint64_t{1} << excess) - 1);
  const std::uint64_t half_unit = std::uint64_t{1} << (excess - 1);
  t53 += detail::RoundUpToEven(t53, dropped, half_unit);
  int et = eq + excess;
  if (t53 == (std::uint64_t{1} << 53)) {
    t53 = kImplicitBit;
    ++et;
  }

  // r, the half-up whole number, as a magnitude; its sign is the amount's unless it is zero.
  std::uint64_t r;
  if (et < 0) {
    // |t| < 1: t >= 0.5 gives 1, t < 0 gives -1 unless t >= -0.5 (-1 + 1 = +0).
    const bool at_least_half = et == -1;
    r = sign == 0 ? (at_least_half ? 1 : 0) : (at_least_half && t53 != kImplicitBit ? 1 : 0);
  } else {
    PAVIK_ASSERT(et < 52);      // t below 2^52, as the domain promises
    const int shift = 52 - et;  // 1 .. 52 bits below the point
    const std::uint64_t whole = t53 >> shift;
    const std::uint64_t fraction = t53 & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    r = whole + static_cast<std::uint64_t>(fraction + (sign != 0 ? 0u : 1u) > half);
  }
  euro = r == 0 ? 0.0 : HundredthOf(r, sign);
  return true;
}

// v = euro x EuroRate of ConvertEuroToLire on the integer significands, for a euro amount
// from 2^-1000 to below 2^41 in magnitude, where the product and v are normal and |v| < 2^52.
// The exact product of the two 53-bit significands has 105 or 106 bits; it is rounded to 64
// bits and then to 53, to nearest with ties to even each time, as the stages' extended
// product and its store do. Returns false outside that domain.
bool EuroToLireProductOnSignificands(double euro, double& v) {
  constexpr std::uint64_t kImplicitBit = DoubleFormat::kImplicitBit;
  constexpr std::uint64_t kRate53 = (kEuroRateBits & DoubleFormat::kFractionMask) | kImplicitBit;
  constexpr int kRateExponent = 10;  // 2^10 <= EuroRate < 2^11
  const auto bits = std::bit_cast<std::uint64_t>(euro);
  const auto field = DoubleFormat::Field(bits);
  if (field < DoubleFormat::kBias - 1000 || field >= DoubleFormat::kBias + 41) return false;

  const detail::Uint128 product =
      detail::Uint128::Product((bits & DoubleFormat::kFractionMask) | kImplicitBit, kRate53);
  const int top = static_cast<int>(product.High() >> 41);  // 2^104 <= product < 2^106
  int exponent = field - DoubleFormat::kBias + kRateExponent + top;
  const int shift = 41 + top;  // the bits below the 64 kept
  std::uint64_t wide = (product >> shift).Low();
  const std::uint64_t dropped = product.Low() & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  wide += detail::RoundUpToEven(wide, dropped, half);
  if (wide == 0) {  // carried out of the 64 bits
    wide = 0x8000000000000000u;
    ++exponent;
  }
  const DoubleSignificand v53 = RoundTo53(wide);
  exponent += v53.carry;
  v = std::bit_cast<double>(
      (bits & kDoubleSignBit) |
      (static_cast<std::uint64_t>(exponent + DoubleFormat::kBias) << DoubleFormat::kFractionBits) |
      (v53.significand & DoubleFormat::kFractionMask));
  return true;
}

double StoreResult(Extended value) {
  FpFlags flags;
  const double stored = ToDouble(value, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return stored;
}

}  // namespace

// The stages of RoundDecimals with the exact middle done on the bits of t and the division by
// 100 through its reciprocal; the same results as RoundDecimalsSteps. A t that is infinite or
// NaN goes through the stages from the floor on, so its fault is raised where it belongs.
Extended RoundDecimalsFast(std::int32_t count, double value) {
  const Extended p = DecimalScale(count);
  const double t = ScaleToUnits(p, value);
  if (!IsFiniteDouble(t)) {
    const Extended f = FloorUnits(t);
    return UnscaleUnits(RoundedUnits(FractionOfUnits(t, f), f), p);
  }
  const double r = HalfUpUnits(t);
  if (count == 0) return ExtendedFromDouble(r);  // r / 1 is r itself
  FpFlags flags;
  const Extended r_wide = ExtendedFromDouble(r, flags);
  const Extended result =
      count == 2 ? DivideByFixed(r_wide, kPow10Divisors.divisor[2], flags) : Div(r_wide, p, flags);
  RaiseTrappedFaults(flags);
  return result;
}

LireToEuroSteps ConvertLireToEuroSteps(double lire) {
  LireToEuroSteps steps;
  steps.q = LireToEuroQuotient(lire);
  steps.rounding = RoundDecimalsSteps(2, steps.q);
  steps.euro = StoreResult(steps.rounding.result);
  return steps;
}

EuroToLireSteps ConvertEuroToLireSteps(double euro) {
  EuroToLireSteps steps;
  steps.v = EuroToLireProduct(euro);
  steps.rounding = RoundDecimalsSteps(0, steps.v);
  steps.lire = StoreResult(steps.rounding.result);
  return steps;
}

}  // namespace amount_steps

Extended RoundDecimals(std::int32_t count, double value) {
  return amount_steps::RoundDecimalsFast(count, value);
}

// Both conversions run their stages inline while nothing traps and t stays finite, and start
// again through the separate stages otherwise, which then raise the fault at its own stage.
// The inline run computes the same values in the same order, so its result is the same.
double ConvertLireToEuro(double lire) {
  using namespace amount_steps;
  double euro;
  if (LireToEuroOnSignificands(lire, euro)) [[likely]] {
    return euro;
  }
  // q, t, f and r of a zero are all that zero, and so is r / 100.
  if ((std::bit_cast<std::uint64_t>(lire) << 1) == 0) return lire;
  return ConvertLireToEuroSteps(lire).euro;
}

double ConvertEuroToLire(double euro) {
  using namespace amount_steps;
  double v;
  if (!EuroToLireProductOnSignificands(euro, v)) [[unlikely]] {
    FpFlags flags;
    v = ToDouble(Mul(ExtendedFromDouble(euro, flags), kEuroRate, flags), Rounding::Nearest, flags);
    if (flags.invalid || flags.overflow || !IsFiniteDouble(v)) [[unlikely]] {
      return ConvertEuroToLireSteps(euro).lire;
    }
  }
  // r / 1 is r itself, and r stores exactly.
  return HalfUpUnits(v);
}

}  // namespace pavik
