#include "core/detail/scale_amount.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/double_format.h"
#include "core/detail/powers_of_ten.h"
#include "core/math_error.h"

namespace pavik::detail {
namespace {}  // namespace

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

}  // namespace pavik::detail
