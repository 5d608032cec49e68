#include "core/conversion.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/conversion_steps.h"
#include "core/detail/double_format.h"
#include "core/math_error.h"

namespace pavik {
namespace detail {
namespace {

constexpr std::uint64_t kDoubleSignBit = DoubleFormat::kSignBit;
constexpr std::uint64_t kIntegerBit = Extended::Format::kIntegerBit;

// Exact small constants of RoundDecimals: 1 and 0.5 carry the integer bit alone.
constexpr Extended kOne{kIntegerBit, Extended::kBias};
constexpr Extended kHalf{kIntegerBit, Extended::kBias - 1};

// EuroRate widened exactly: the 52 stored fraction bits under the explicit integer bit, the
// double's exponent rebiased from 1023 to 16383.
constexpr std::uint64_t kEuroRateBits = std::bit_cast<std::uint64_t>(EuroRate);
static_assert(kEuroRateBits == 0x409E41147AE147AEu);
constexpr Extended kEuroRate{
    kIntegerBit | ((kEuroRateBits & DoubleFormat::kFractionMask) << DoubleFormat::kExtraBits),
    static_cast<std::uint16_t>(DoubleFormat::Field(kEuroRateBits) - DoubleFormat::kBias +
                               Extended::kBias)};
constexpr FixedDivisor kEuroRateDivisor = MakeFixedDivisor(kEuroRate);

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

// The conversions' fast paths, and the half-up rule they share.
//
// Each conversion ends with r = floor(t + 1/2), the rule that FloorUnits, FractionOfUnits and
// RoundedUnits apply to the stored double t, where t is an exact value T after two or three
// roundings to nearest: lire to euro t = RN53(100 RN53(RN64(lire / EuroRate))) with
// T = 100 lire / EuroRate, euro to lire v = RN53(RN64(euro x EuroRate)) with T = euro x
// EuroRate. Each rounding moves its value by at most 2^-64 or 2^-53 of it, so t lies within
// 2^-51.99 of T (relative) in the first and 2^-52.99 in the second. The fast paths never form t:
// they take T from one 64 x 64-bit product, the amount's significand times a constant, and
// find r from it wherever T is far enough from a tie (a half-integer) that t, which lies on the
// same side, must give the same r. Near a tie they give nothing, and the caller runs the
// stages, which decide it by the stored double as the rule says: those are exactly the amounts
// where the order of the roundings matters (50 euro, whose exact product lies a hair below the
// tie and stores onto it).

// The fast paths take the high word of significand x K (Uint128::ProductHigh, exact or up to
// two below), a 64-bit constant K for each direction (below): T x 2^point to within three
// units, T's binary point `point` bits above the word's bit 0. The product P = T x 2^(64 +
// point) is below 2^117 and K's rounding moves it by less than 2^53, so |t x 2^(64 + point) -
// P| < 2^117 x 2^-51.99 = 2^65.01, and the high word lies within 3 x 2^64 + 2^53 below P: t x
// 2^point lies in (high - 2.02, high + 5.02), strictly within kTieWindow units of the word.
constexpr std::uint64_t kTieWindow = 6;

struct HalfUpRun {
  std::uint64_t magnitude;  // |r|
  bool decided;             // false: t may lie on either side of a tie; run the stages
};

// |r| = floor(|t| + 1/2) for a normal amount whose T is its 53-bit significand times `factor`
// x 2^-(64 + point), point = point_at_one - e from 4 to 63 (e the amount's binary exponent):
// with the high word of that product and g = high + 2^(point - 1) - kTieWindow,
// |t| x 2^point + 2^(point - 1) lies in (g, g + 2 x kTieWindow); where that interval holds no
// multiple of 2^point, every t in it has the same floor(|t| + 1/2) = g >> point, and |t| is
// no half-integer, so the negative amounts' rule (ties toward +infinity) gives the same
// magnitude. r = 0 is +0 for a non-zero t of either sign (-1 + 1 for a negative one), which
// the callers write. This rule's other copy is the stages' (FloorUnits, FractionOfUnits,
// RoundedUnits, in extended arithmetic): a change to one is a change to both.
constexpr HalfUpRun HalfUpNearProduct(std::uint64_t bits, std::uint64_t factor, int point_at_one) {
  const int point = point_at_one - (DoubleFormat::Field(bits) - DoubleFormat::kBias);
  const std::uint64_t significand =
      (bits & DoubleFormat::kFractionMask) | DoubleFormat::kImplicitBit;
  const std::uint64_t high = detail::Uint128::ProductHigh(significand, factor);
  PAVIK_ASSERT(point >= 4 && point <= 63 && high < DoubleFormat::kExactWholeLimit);
  const std::uint64_t unit = std::uint64_t{1} << point;
  const std::uint64_t g = high + (unit >> 1) - kTieWindow;
  return {g >> point, (g & (unit - 1)) <= unit - 2 * kTieWindow};
}

// A whole magnitude below 2^53 as a double, with the sign unless it is zero (r = -1 + 1 is +0).
inline double SignedWhole(std::uint64_t magnitude, bool negative) {
  PAVIK_ASSERT(magnitude <= DoubleFormat::kImplicitBit << 1);
  const auto value = static_cast<double>(static_cast<std::int64_t>(magnitude));  // exact
  return negative && magnitude != 0 ? -value : value;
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
// neighbour. The stages' rule for this step is UnscaleUnits and StoreResult: a change there is
// a change here.
inline double HundredthOf(std::uint64_t r, std::uint64_t sign) {
  PAVIK_ASSERT(r >= 1 && r <= DoubleFormat::kImplicitBit << 1);
  const int leading = std::countl_zero(r);
  // The product lies in [2^126, 2^128): its top 64 bits from bit 127 or from bit 126. The
  // high word may be up to two below the product's (ProductHigh), and the rounding looks at
  // bit 10 of these 64 and at nothing under it: the quotient lies at least 2^10 / 25 units of
  // them from a tie, and where it lies within a few units below a power of two (r / 100 = 2^E
  // exactly, the word at 2^63) a word just below 2^63 is taken from bit 126, rounds up to
  // 2^53 and carries into the exponent, which is the same encoding.
  const std::uint64_t product_high = detail::Uint128::ProductHigh(r << leading, kHundredth);
  // Selected without a branch: which one it is, is a coin toss on data.
  const std::uint64_t low_shift = (product_high >> 63) ^ 1;  // 1 for bit 126
  const std::uint64_t high = product_high << low_shift;
  // r / 100 lies in [2^(57 - low_shift - leading), twice that).
  const int exponent = 57 - static_cast<int>(low_shift) - leading;
  const std::uint64_t kept =
      (high >> DoubleFormat::kExtraBits) + ((high >> (DoubleFormat::kExtraBits - 1)) & 1u);
  // The integer bit in kept adds one to the field, and a carry out of it one more.
  return std::bit_cast<double>(sign +
                               (static_cast<std::uint64_t>(exponent + DoubleFormat::kBias - 1)
                                << DoubleFormat::kFractionBits) +
                               kept);
}

// The significand of EuroRate, and the constants of the two products.
constexpr std::uint64_t kRateSignificand =
    (kEuroRateBits & DoubleFormat::kFractionMask) | DoubleFormat::kImplicitBit;
// Lire to euro: 100 x 2^110 / EuroRate's significand, rounded up; it lies in [2^63, 2^64).
constexpr detail::WordQuotient kHundredOverRateDivision =
    detail::Uint128::FromWords(std::uint64_t{100} << 46, 0).DivideBy(kRateSignificand);
constexpr std::uint64_t kHundredOverRate =
    kHundredOverRateDivision.quotient + (kHundredOverRateDivision.remainder != 0 ? 1 : 0);
static_assert(kHundredOverRate >> 63 == 1 && kHundredOverRate == 0xD38A6E523671526Au);
// Euro to lire: the rate's significand itself at the top of the word, exact.
constexpr std::uint64_t kRateTop = kRateSignificand << DoubleFormat::kExtraBits;

// The fast path of ConvertLireToEuro: lire amounts of magnitude 2^-1000 up to below 2^53.
// Below 2^-7 lire, |t| < 2^-10 and q is a normal double, so r is +0 (of either sign: t is not
// zero). From 2^-7, T = lire x 100 / EuroRate = significand x kHundredOverRate x 2^(ex - 120),
// the binary point 56 - ex bits above the high word's bit 0 (4 to 63 over the domain); then
// HalfUpNearProduct gives r unless t lies near a tie, and HundredthOf r / 100.
constexpr int kLireFastFirst = DoubleFormat::kBias - 1000;
constexpr int kLireUnitsFirst = DoubleFormat::kBias - 7;
constexpr int kLireFastEnd = DoubleFormat::kBias + 53;

// `decline` is called with the amount where the path gives nothing; its result is returned.
template <typename Decline>
[[gnu::always_inline]] inline double LireToEuroFast(double lire, Decline decline) {
  const auto bits = std::bit_cast<std::uint64_t>(lire);
  const int field = DoubleFormat::Field(bits);
  if (static_cast<unsigned>(field - kLireFastFirst) >= unsigned{kLireFastEnd - kLireFastFirst}) {
    return decline(lire);
  }
  if (field < kLireUnitsFirst) return 0.0;
  const HalfUpRun r = HalfUpNearProduct(bits, kHundredOverRate, 56);
  if (!r.decided) [[unlikely]] {
    return decline(lire);
  }
  return r.magnitude == 0 ? 0.0 : HundredthOf(r.magnitude, bits & kDoubleSignBit);
}

// The fast path of ConvertEuroToLire: euro amounts of magnitude 2^-22 up to below 2^38, where
// T = euro x EuroRate = significand x kRateTop x 2^(ex - 105) is the exact product, the binary
// point 41 - ex bits above its high word's bit 0 (4 to 63). HalfUpNearProduct gives r unless v
// lies near a tie; r / 1 is r.
constexpr int kEuroFastFirst = DoubleFormat::kBias - 22;
constexpr int kEuroFastEnd = DoubleFormat::kBias + 38;

template <typename Decline>
[[gnu::always_inline]] inline double EuroToLireFast(double euro, Decline decline) {
  const auto bits = std::bit_cast<std::uint64_t>(euro);
  if (static_cast<unsigned>(DoubleFormat::Field(bits) - kEuroFastFirst) >=
      unsigned{kEuroFastEnd - kEuroFastFirst}) {
    return decline(euro);
  }
  const HalfUpRun r = HalfUpNearProduct(bits, kRateTop, 41);
  return r.decided ? SignedWhole(r.magnitude, (bits & kDoubleSignBit) != 0) : decline(euro);
}

double StoreResult(Extended value) {
  FpFlags flags;
  const double stored = ToDouble(value, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return stored;
}

}  // namespace

namespace {

// A fast path's result, or nothing where it declines.
template <typename Fast>
std::optional<double> FastOnly(double amount, Fast fast) {
  bool declined = false;
  const double result = fast(amount, [&declined](double) {
    declined = true;
    return 0.0;
  });
  return declined ? std::nullopt : std::optional<double>(result);
}

}  // namespace

std::optional<double> ConvertLireToEuroFast(double lire) {
  return FastOnly(lire,
                  [](double amount, auto decline) { return LireToEuroFast(amount, decline); });
}

std::optional<double> ConvertEuroToLireFast(double euro) {
  return FastOnly(euro,
                  [](double amount, auto decline) { return EuroToLireFast(amount, decline); });
}

namespace {

// Where the fast paths decline: out of line, so that they need no stack frame of their own.
[[gnu::noinline]] double LireToEuroByStages(double lire) {
  return ConvertLireToEuroSteps(lire).euro;
}
[[gnu::noinline]] double EuroToLireByStages(double euro) {
  return ConvertEuroToLireSteps(euro).lire;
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

// Each conversion has one fast path (above), for the amounts where every stage's value is
// normal, nothing can trap and t lies away from a tie, and goes through the separate stages
// everywhere else, which then raise a fault at its own stage. The fast path gives the stages'
// bits (the tests hold the two against each other on every case class).
double ConvertLireToEuro(double lire) {
  return detail::LireToEuroFast(lire, detail::LireToEuroByStages);
}

double ConvertEuroToLire(double euro) {
  return detail::EuroToLireFast(euro, detail::EuroToLireByStages);
}

}  // namespace pavik
