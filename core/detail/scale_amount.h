// The second and third stages of ParseAmount: a scanned M x 10^k rounded once to a 64-bit
// significand (ScaleAmount), then narrowed to a double by the range rules (NarrowAmount).
// Only the product or quotient in extended can fault, as EOverflow when it passes the extended
// range; an exponent beyond +-4932 gives the largest finite value or zero and a range error
// that ParseAmount records in errno. Nothing here touches errno.
//
// The paths of ParseAmount, each with its domain, after the one scan (ScanAmount, every text):
// 1. the forms without digits to scale: NoNumber and Zeros give the zero with the sign read,
//    Infinity and NaN the signed infinity and quiet NaN (SignedZero and its neighbours below);
//    no rounding;
// 2. ScaleSmall, for a Digits scan with |E| <= 4932 and either 0 <= k <= 19 with M x 10^k below
//    2^64 (the whole product, exact, rounded once to double) or -31 <= k <= -1 (M / 10^|k| by
//    DivideByFixed to 64 bits, then to the nearest double: the value lies between 10^-31 and
//    2^64, where no range rule applies);
// 3. ScaleAmount and then NarrowAmount, for every other Digits scan.
// The scaling and narrowing rules are written twice, in the stages of path 3 and in ScaleSmall;
// each names the other, and tests/core/scale_amount_test.cpp holds them against each other on
// every class of ScaleSmall's domain and just outside it.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/double_format.h"
#include "core/detail/scan_amount.h"
#include "core/extended.h"

namespace pavik::detail {

// 10^magnitude as the scaling builds it, for magnitude <= kMaxExponent: 10^(magnitude mod 8)
// times 10^8, 10^16, ..., 10^4096 for each set bit from bit 3 up, in that order, each product
// rounded to 64 bits. Exact up to 10^27.
Extended ScalePower(std::uint32_t magnitude);

struct ScaledAmount {
  Extended value;            // with the sign read
  bool range_error = false;  // |E| passed kMaxExponent: value is +-largest finite or +-0
};

// For a Digits scan: M x 10^k (k > 0) or M / 10^|k| (k < 0), rounded once to 64 bits; an
// infinite power (|k| > kMaxExponent) gives infinity or zero quietly. Throws EOverflow when
// the product passes the extended range. ScaleSmall below stands in for this and
// NarrowAmount on the small scales; a change to either rule is a change to it too.
ScaledAmount ScaleAmount(const ScannedAmount& scanned);

struct NarrowedAmount {
  double value = 0;
  bool range_error = false;  // the magnitude was 2^1024 or more, or non-zero below 2^-1074
};

// The range rules from extended to double: infinities, NaNs and zeros pass; 2^1024 or more
// gives infinity; the top binade [2^1023, 2^1024) is truncated toward zero; non-zero below
// 2^-1074 gives zero; everything else is rounded to nearest, ties to even. Never fails.
// ScaleSmall below applies the last of these rules itself on its domain, where none of the
// others can apply; a change to them is a change to it too.
NarrowedAmount NarrowAmount(Extended value);

// The doubles that the non-digit forms of a scan stand for.
constexpr double SignedZero(bool negative) {
  return std::bit_cast<double>(negative ? detail::DoubleFormat::kSignBit : 0u);
}
constexpr double SignedInfinity(bool negative) {
  return std::bit_cast<double>(detail::DoubleFormat::kInfinityBits |
                               (negative ? detail::DoubleFormat::kSignBit : 0u));
}
constexpr double SignedQuietNaN(bool negative) {
  return std::bit_cast<double>(detail::DoubleFormat::kInfinityBits |
                               detail::DoubleFormat::kQuietBit |
                               (negative ? detail::DoubleFormat::kSignBit : 0u));
}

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
inline constexpr WholePowers kWholePowers = MakeWholePowers();

// The one fast path of ParseAmount, for a Digits scan whose scale k is small: M x 10^k when it
// is a whole number below 2^64, or M / 10^|k| for |k| < 32, straight to double. Gives what
// NarrowAmount(ScaleAmount(scanned).value) gives, or nothing outside those ranges: there the
// scaling is exact or DivideByFixed, as ScaleAmount does it, and the value lies between
// 10^-31 and 2^64, where none of NarrowAmount's range rules applies, only its rounding to
// nearest. Inline, for the same reason as ScanAmount.
[[gnu::always_inline]] inline std::optional<double> ScaleSmall(const ScannedAmount& scanned) {
  PAVIK_ASSERT(scanned.form == AmountForm::Digits);
  if (scanned.exponent < -kMaxExponent || scanned.exponent > kMaxExponent) return std::nullopt;
  const std::int32_t k = scanned.Scale();
  // A whole product below 2^64 is exact in extended, so it is rounded once, straight to
  // double; below 2^53 even that rounding is exact.
  if (k >= 0 && k < 20 && scanned.significand <= kWholePowers.limit[k]) {
    const std::uint64_t product = scanned.significand * kWholePowers.power[k];
    double magnitude;
    if (product < detail::DoubleFormat::kExactWholeLimit) {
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
    const Extended quotient = detail::DivideByFixed(ExtendedFromUint64(scanned.significand),
                                                    detail::kPow10Divisors.divisor[-k], flags);
    const double magnitude = ToDouble(quotient, Rounding::Nearest, flags);
    return scanned.negative ? -magnitude : magnitude;
  }
  return std::nullopt;
}

}  // namespace pavik::detail
