#include "core/detail/scale_amount.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/double_format.h"
#include "core/detail/powers_of_ten.h"
#include "core/math_error.h"

namespace pavik::amount_steps {
namespace {

using amount_division::DivideByFixed;
using amount_division::kPow10Divisors;
using detail::DoubleFormat;

// 10^k, and the largest M for which M x 10^k still fits in 64 bits: a whole product below
// 2^64 is exact in extended.
struct WholePowers {
  std::uint64_t power[20];
  std::uint64_t limit[20];
};
constexpr WholePowers MakeWholePowers() {
  WholePowers out{};
  std::uint64_t power = 1;
  for (int k = 0; k < 20; ++k, power *= 10) {
    out.power[k] = power;
    out.limit[k] = std::numeric_limits<std::uint64_t>::max() / power;
  }
  return out;
}
constexpr WholePowers kWholePowers = MakeWholePowers();

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

}  // namespace

Extended ScalePower(std::uint32_t magnitude) {
  PAVIK_ASSERT(magnitude <= static_cast<std::uint32_t>(kMaxExponent));
  // Below 32 the built power is the table's entry: exact up to 10^27, and each of 10^28 ..
  // 10^31 comes from a single rounding of an exact product, which is the correctly rounded
  // entry.
  if (magnitude < 32) return kPow10Small[magnitude];
  FpFlags flags;  // no product below 10^4933 passes the extended range
  Extended power = kPow10Small[magnitude & 7u];
  for (unsigned bit = 3; (magnitude >> bit) != 0; ++bit) {
    if (((magnitude >> bit) & 1u) != 0) power = Mul(power, kPow10Binary[bit], flags);
  }
  return power;
}

ScaledAmount ScaleAmount(const ScannedAmount& scanned) {
  if (scanned.exponent > kMaxExponent) return {ExtendedMaxFinite(scanned.negative), true};
  if (scanned.exponent < -kMaxExponent) return {ExtendedZero(scanned.negative), true};
  const std::int32_t k = scanned.Scale();
  const Extended m = ExtendedFromUint64(scanned.significand);
  Extended value = m;
  if (k > kMaxExponent) {
    value = ExtendedInfinity(false);
  } else if (k < -kMaxExponent) {
    value = ExtendedZero(false);
  } else if (k != 0) {
    FpFlags flags;
    const auto magnitude = static_cast<std::uint32_t>(k > 0 ? k : -k);
    if (k < 0 && magnitude < 32) {
      value = DivideByFixed(m, kPow10Divisors.divisor[magnitude], flags);
    } else {
      const Extended power = ScalePower(magnitude);
      value = k > 0 ? Mul(m, power, flags) : Div(m, power, flags);
    }
    if (flags.overflow) throw EOverflow();
  }
  // Rounding to nearest is symmetric, so the sign can be put on afterwards.
  return {scanned.negative ? Negate(value) : value, false};
}

NarrowedAmount NarrowAmount(Extended value) {
  FpFlags flags;  // nothing here can trap: the rules keep every store inside the double range
  if (!value.IsFinite()) return {ToDouble(value, Rounding::Nearest, flags), false};
  if (value.IsZero()) return {SignedZero(value.Sign()), false};
  const int exponent = Exponent(value);
  if (exponent >= 1024) return {SignedInfinity(value.Sign()), true};
  // The top binade: its exponent is the bias itself.
  if (exponent == DoubleFormat::kBias) {
    return {ToDouble(value, Rounding::TowardZero, flags), false};
  }
  if (exponent < DoubleFormat::kLeastDenormalExponent) return {SignedZero(value.Sign()), true};
  return {ToDouble(value, Rounding::Nearest, flags), false};
}

// The second fast path, for a Digits scan whose scale k is small: M x 10^k when it is a whole
// number below 2^64, or M / 10^|k| for |k| < 32. Gives the value the staged path would, or
// nothing outside those ranges.
std::optional<double> ScaleSmall(const ScannedAmount& scanned) {
  PAVIK_ASSERT(scanned.form == AmountForm::Digits);
  if (scanned.exponent < -kMaxExponent || scanned.exponent > kMaxExponent) return std::nullopt;
  const std::int32_t k = scanned.Scale();
  // A whole product below 2^64 is exact in extended, so it is rounded once, straight to
  // double; below 2^53 even that rounding is exact.
  if (k >= 0 && k < 20 && scanned.significand <= kWholePowers.limit[k]) {
    const std::uint64_t product = scanned.significand * kWholePowers.power[k];
    double magnitude;
    if (product < kTwoTo53) {
      magnitude = static_cast<double>(product);
    } else {
      FpFlags flags;
      magnitude = ToDouble(ExtendedFromUint64(product), Rounding::Nearest, flags);
    }
    return scanned.negative ? -magnitude : magnitude;
  }
  // M / 10^|k| for |k| < 32 lies between 10^-31 and 2^64: no range rule applies.
  if (k < 0 && k > -32) {
    FpFlags flags;
    const Extended quotient =
        DivideByFixed(ExtendedFromUint64(scanned.significand), kPow10Divisors.divisor[-k], flags);
    const double magnitude = ToDouble(quotient, Rounding::Nearest, flags);
    return scanned.negative ? -magnitude : magnitude;
  }
  return std::nullopt;
}

}  // namespace pavik::amount_steps
