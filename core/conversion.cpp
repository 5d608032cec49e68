#include "core/conversion.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/conversion_fast.h"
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

// A whole magnitude below 2^53 as a double, with the sign unless it is zero (r = -1 + 1 is +0).
inline double SignedWhole(std::uint64_t magnitude, bool negative) {
  PAVIK_ASSERT(magnitude <= DoubleFormat::kImplicitBit << 1);
  const auto value = static_cast<double>(static_cast<std::int64_t>(magnitude));  // exact
  return negative && magnitude != 0 ? -value : value;
}

// r / 100 stored as a double, for a whole r from 0 to 2^53, with the given sign bit unless r is
// 0 (+0 whatever the sign: -1 + 1 for a negative amount): what the stages' division of r by 100
// in extended and its store give (UnscaleUnits, then StoreResult), because rounding r / 100
// first to 64 bits and then to 53 gives the correctly rounded double. The quotient is never a
// tie of 53 bits (r / 25 either terminates within 49 bits or not at all), and it stays at least
// 2^-53 / 25 of its binade away from every tie (the tie m has r - 25 m a non-zero multiple of
// 2^(E-53)), far beyond the 2^-64 that the 64-bit rounding moves it. Here the correctly rounded
// double comes from the whole quotient Q of the normalised r by 100, which keeps 4 or 5 bits
// below the 53: the exact quotient lies in [Q, Q + 1), so where the bits below the 53 are half
// a unit or more the exact one is above the tie (it is never on it) and rounds up, and where
// they are less it lies below the tie. The stages' rule for this step is UnscaleUnits and
// StoreResult: a change there is a change here.
inline double HundredthOf(std::uint64_t r, std::uint64_t sign) {
  PAVIK_ASSERT(r <= DoubleFormat::kImplicitBit << 1);
  // r | 1 has the leading zeros of every r but 0, whose shifted word is 0 whatever they are.
  const int leading = std::countl_zero(r | 1);
  // A normalised r lies in [2^63, 2^64), so Q in [2^56, 2^58): its top bit is bit 56 or 57,
  // selected without a branch (which one it is, is a coin toss on data).
  const std::uint64_t quotient = (r << leading) / 100;
  const int top = 56 + static_cast<int>(quotient >> 57);
  const int below = top - DoubleFormat::kFractionBits;  // the 4 or 5 bits below the 53
  const std::uint64_t kept = (quotient >> below) + ((quotient >> (below - 1)) & 1u);
  // r / 100 lies in [2^(top - leading), twice that). The integer bit in kept adds one to the
  // field, and a carry out of it one more.
  const std::uint64_t bits = sign +
                             (static_cast<std::uint64_t>(top - leading + DoubleFormat::kBias - 1)
                              << DoubleFormat::kFractionBits) +
                             kept;
  // r = 0 clears every bit, by a mask rather than a branch: about one amount in nine of a
  // stream of whole lire rounds to 0 cents, too many for a branch to be predicted.
  return std::bit_cast<double>(bits & (0 - static_cast<std::uint64_t>(r != 0)));
}

// The fast path of ConvertLireToEuro (LireToEuroCents), r / 100 from HundredthOf.
// `decline` is called with the amount where the path gives nothing; its result is returned.
template <typename Decline>
[[gnu::always_inline]] inline double LireToEuroFast(double lire, Decline decline) {
  const auto bits = std::bit_cast<std::uint64_t>(lire);
  const HalfUpRun r = LireToEuroCents(bits);
  if (!r.Decided()) [[unlikely]] {
    return decline(lire);
  }
  return HundredthOf(r.magnitude, bits & kDoubleSignBit);
}

// The fast path of ConvertEuroToLire (EuroToLireUnits); r / 1 is r.
template <typename Decline>
[[gnu::always_inline]] inline double EuroToLireFast(double euro, Decline decline) {
  const auto bits = std::bit_cast<std::uint64_t>(euro);
  const HalfUpRun r = EuroToLireUnits(bits);
  return r.Decided() ? SignedWhole(r.magnitude, (bits & kDoubleSignBit) != 0) : decline(euro);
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
