#include "core/conversion.h"

#include <bit>
#include <cstdint>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/conversion_steps.h"
#include "core/detail/double_format.h"
#include "core/math_error.h"

namespace pavik {
namespace detail {
namespace {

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

// The half-up rule of RoundDecimals on the integer significand of a finite
// t = +-significand x 2^(exponent - 52): the magnitude of r = floor(t) + (t - floor(t) >= 0.5),
// as the stages FloorUnits, FractionOfUnits and RoundedUnits decide it (that rule's other
// copy, in extended arithmetic). Every step from the floor to r is exact, and so is the
// decision: for |t| >= 1 the fraction is a multiple of ulp(t) >= 2^-52 and stores exactly; for
// -1 < t < 0 the fraction 1 + t is above 0.5 exactly when t > -0.5, and at or below 0.5 when
// t <= -0.5, where it stores exactly as well. For a negative t, floor(t) is -(whole + 1) when
// there is a fraction, and adding one brings it back to -whole; -1 + 1 is +0, which the caller
// writes for a zero magnitude. The significand may be 2^53 (a rounding that carried, left
// unnormalised) and need not be normal; t must be below 2^52. Below 2^-11 every t rounds to
// zero, so the shift stops at 63: the half it compares with is then above any significand.
constexpr std::uint64_t HalfUpMagnitude(std::uint64_t significand, int exponent, bool negative) {
  PAVIK_ASSERT(significand <= DoubleFormat::kImplicitBit << 1 && exponent < 52);
  const int shift = exponent < -11 ? 63 : DoubleFormat::kFractionBits - exponent;  // 1 .. 63
  // Adding the half carries into the whole part when the fraction reaches it (a positive t)
  // or passes it (a negative one): whole + (fraction >= half) or whole + (fraction > half).
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return (significand + half - (negative ? 1u : 0u)) >> shift;
}

// A whole magnitude below 2^53 as a double, with the sign unless it is zero (r = -1 + 1 is +0).
inline double SignedWhole(std::uint64_t magnitude, bool negative) {
  PAVIK_ASSERT(magnitude <= DoubleFormat::kImplicitBit << 1);
  const auto value = static_cast<double>(static_cast<std::int64_t>(magnitude));  // exact
  return negative && magnitude != 0 ? -value : value;
}

// r of RoundDecimals for a finite t, from the bits of t: t itself when it is whole already
// (from 2^52 up, and the zeros), else HalfUpMagnitude's r. r / 1 is r, so this is all of
// RoundDecimals(0, t) stored as a double.
inline double HalfUpUnits(double t) {
  const auto bits = std::bit_cast<std::uint64_t>(t);
  const std::uint64_t magnitude_bits = bits & ~kDoubleSignBit;
  const int field = DoubleFormat::Field(bits);
  if (field >= DoubleFormat::kBias + DoubleFormat::kFractionBits || magnitude_bits == 0) return t;
  // A denormal lies far below 2^-11, where its missing integer bit makes no difference.
  const std::uint64_t significand =
      (magnitude_bits & DoubleFormat::kFractionMask) | DoubleFormat::kImplicitBit;
  const bool negative = (bits & kDoubleSignBit) != 0;
  return SignedWhole(HalfUpMagnitude(significand, field - DoubleFormat::kBias, negative), negative);
}

// 2^70 / 100 rounded up: r / 100 = (r x 2^s) x kHundredth / 2^(70 + s), a hair above.
constexpr std::uint64_t kHundredth = 0xA3D70A3D70A3D70Bu;
static_assert(detail::Uint128::Product(kHundredth, 100).High() == 64 &&
              detail::Uint128::Product(kHundredth, 100).Low() < 100);

// r / 100 stored as a double, for a whole r from 1 to 2^53, with the given sign bit: what the
// stages' division of r by 100 in extended and its store give (UnscaleUnits, then
// StoreResult), because rounding r / 100 first to 64 bits and then to 53 gives the correctly
// rounded double. The quotient is never a tie of 53 bits (r / 25 either terminates within 49
// bits or not at all), and it stays at least 2^-53 / 25 of its binade away from every tie
// (the tie m has r - 25 m a non-zero multiple of 2^(E-53)), far beyond the 2^-64 that the
// 64-bit rounding moves it. So it is also the double nearest to the product of the normalised
// r with kHundredth, whose excess is below 2^-62 of it: a quotient that a double holds exactly
// comes out exactly, any other rounds the same way from either, and no tie needs its even
// neighbour.
inline double HundredthOf(std::uint64_t r, std::uint64_t sign) {
  PAVIK_ASSERT(r >= 1 && r <= DoubleFormat::kImplicitBit << 1);
  const int leading = std::countl_zero(r);
  const detail::Uint128 product = detail::Uint128::Product(r << leading, kHundredth);
  // The product lies in [2^126, 2^128): its top 64 bits from bit 127 or from bit 126.
  const auto top = static_cast<int>(product.High() >> 63);
  const std::uint64_t high =
      top != 0 ? product.High() : (product.High() << 1) | (product.Low() >> 63);
  // r / 100 lies in [2^(56 + top - leading), twice that).
  const int exponent = 56 + top - leading;
  const std::uint64_t kept =
      (high >> DoubleFormat::kExtraBits) + ((high >> (DoubleFormat::kExtraBits - 1)) & 1u);
  // The integer bit in kept adds one to the field, and a carry out of it one more.
  return std::bit_cast<double>(sign +
                               (static_cast<std::uint64_t>(exponent + DoubleFormat::kBias - 1)
                                << DoubleFormat::kFractionBits) +
                               kept);
}

// The lire amounts of ConvertLireToEuro's one fast path: magnitudes from 2^-1000 to below
// 2^56. There every value of the stages is a normal double or extended, the product 100 q has
// at most 60 bits and so is exact before it is stored, and t stays below 2^52.
constexpr int kLireFieldFirst = DoubleFormat::kBias - 1000;
constexpr int kLireFieldEnd = DoubleFormat::kBias + 56;

// ConvertLireToEuro on the integer significands, for a lire amount in the fast path's domain:
// the stages' roundings (x / EuroRate to 64 bits through DivideSignificands, as DivideByFixed
// does, then to 53; 100 q exact and rounded to 53; the half-up rule of HalfUpMagnitude; r / 100
// by HundredthOf). The tests hold it against ConvertLireToEuroSteps on every case class.
inline double LireToEuroOnSignificands(std::uint64_t bits) {
  constexpr int kRateExponent = 10;  // 2^10 <= EuroRate < 2^11
  const auto field = DoubleFormat::Field(bits);
  PAVIK_ASSERT(field >= kLireFieldFirst && field < kLireFieldEnd);
  const std::uint64_t sign = bits & kDoubleSignBit;

  // q = x / EuroRate, rounded to 64 bits, then to 53: q = q53 x 2^(eq - 52). A carry of the
  // second rounding leaves q53 = 2^53, the same value, which the product below takes as it is.
  const std::uint64_t x53 = (bits & DoubleFormat::kFractionMask) | DoubleFormat::kImplicitBit;
  const detail::RoundedQuotient q64 =
      DivideSignificands(x53 << DoubleFormat::kExtraBits, kEuroRateDivisor);
  const std::uint64_t q53 = detail::RoundToDoubleSignificand(q64.significand);
  const int eq = field - DoubleFormat::kBias - kRateExponent + q64.scale;

  // t = 100 q: the exact product has 59 or 60 bits; rounded to 53, t = t53 x 2^(et - 52), t53
  // again 2^53 after a carry.
  const std::uint64_t product = q53 * 100;
  const int excess = 6 + static_cast<int>(product >> 59);
  // Ties to even as detail::RoundUpToEven decides it, in one sum: below half a unit minus one
  // plus the last kept bit nothing carries, at the tie it carries from an odd unit only.
  const std::uint64_t half_less_one = (std::uint64_t{1} << (excess - 1)) - 1;
  const std::uint64_t t53 = (product + half_less_one + ((product >> excess) & 1u)) >> excess;
  const std::uint64_t r = HalfUpMagnitude(t53, eq + excess, sign != 0);
  return r == 0 ? 0.0 : HundredthOf(r, sign);
}

double StoreResult(Extended value) {
  FpFlags flags;
  const double stored = ToDouble(value, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return stored;
}

}  // namespace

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

}  // namespace detail

Extended RoundDecimals(std::int32_t count, double value) {
  return detail::RoundDecimalsSteps(count, value).result;
}

// Each conversion has one fast path, for the amounts where every stage's value is normal and
// nothing can trap, and goes through the separate stages everywhere else, which then raise a
// fault at its own stage. The fast path gives the stages' bits (the tests hold the two against
// each other on every case class).
double ConvertLireToEuro(double lire) {
  using namespace detail;
  const auto bits = std::bit_cast<std::uint64_t>(lire);
  if (static_cast<unsigned>(DoubleFormat::Field(bits) - kLireFieldFirst) <
      unsigned{kLireFieldEnd - kLireFieldFirst}) [[likely]] {
    return LireToEuroOnSignificands(bits);
  }
  // q, t, f and r of a zero are all that zero, and so is r / 100.
  if ((bits << 1) == 0) return lire;
  return ConvertLireToEuroSteps(lire).euro;
}

// The product with the rate through the extended arithmetic's own inline paths, as
// EuroToLireProduct forms it, and the rest of RoundDecimals(0, v) on the bits of v.
double ConvertEuroToLire(double euro) {
  using namespace detail;
  FpFlags flags;
  const double v =
      ToDouble(Mul(ExtendedFromDouble(euro, flags), kEuroRate, flags), Rounding::Nearest, flags);
  if (flags.invalid || flags.overflow || !IsFiniteDouble(v)) [[unlikely]] {
    return ConvertEuroToLireSteps(euro).lire;
  }
  return HalfUpUnits(v);
}

}  // namespace pavik
