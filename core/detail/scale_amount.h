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
//    2^64 (the whole product, exact, rounded once to double) or -31 <= k <= -1 (the quotient
//    M / 10^|k|, which lies between 10^-31 and 2^64, where no range rule applies). A quotient
//    is q, the 64-bit significand that one product with a reciprocal gives, rounded to the
//    nearest double, where q lies more than kQuotientWindow units from a tie of 53 bits; nearer
//    one it is the stages' own division and store (DivideByFixed, then ToDouble to nearest),
//    inline. The window is q's: q lies in (V - 6, V + 2) units of the exact quotient V, so the
//    division is taken wherever V lies less than kQuotientWindow + 2 units below a tie or
//    kQuotientWindow + 6 above one, and may be taken farther (3.252 is, with V 8.2 units below
//    its tie);
// 3. ScaleAmount and then NarrowAmount, for every other Digits scan.
// The scaling and narrowing rules are written twice, in the stages of path 3 and in ScaleSmall's
// whole product and reciprocal; each names the other, and tests/core/scale_amount_test.cpp
// holds them against each other on every class of ScaleSmall's domain and just outside it.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/double_format.h"
#include "core/detail/powers_of_ten.h"
#include "core/detail/uint128.h"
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

// 2^127 / 10^n rounded up, for n = 1..31 from the table's 64-bit significand D of 10^n (so
// 10^28 .. 10^31 as rounded there, as the division of ScaleAmount uses them): each lies in
// (2^63, 2^64), since D > 2^63.
struct Pow10Reciprocals {
  std::uint64_t reciprocal[32];
};
constexpr Pow10Reciprocals MakePow10Reciprocals() {
  Pow10Reciprocals out{};
  for (int n = 1; n < 32; ++n) {
    const WordQuotient q =
        Uint128::FromWords(Extended::Format::kIntegerBit, 0).DivideBy(kPow10Small[n].significand);
    out.reciprocal[n] = q.quotient + (q.remainder != 0 ? 1 : 0);
  }
  return out;
}
inline constexpr Pow10Reciprocals kPow10Reciprocals = MakePow10Reciprocals();

// How near to a tie of the rounding to 53 bits ScaleSmall's quotient may come, in units of
// its 64-bit significand, before it divides as the stages do: below.
inline constexpr std::uint64_t kQuotientWindow = 8;

// The one fast path of ParseAmount, for a Digits scan whose scale k is small: M x 10^k when it
// is a whole number below 2^64, or M / 10^|k| for |k| < 32, straight to double. Gives what
// NarrowAmount(ScaleAmount(scanned).value) gives, or nothing outside that domain. The whole
// product is exact in extended, as ScaleAmount forms it, and rounds once. The quotient
// V = M / D lies between 10^-31 and 2^64, where none of NarrowAmount's range rules applies,
// only its rounding to nearest; the stages round V to 64 bits (DivideByFixed) and then to 53,
// which is the rounding of V itself to 53 bits unless V lies within half a unit of 64 bits of a
// tie of 53. Here V's 64-bit significand q comes from the high word of the normalised M times
// the reciprocal of D (ProductHigh): the reciprocal's rounding adds below one unit, the word
// takes up to three away, and the normalising shift doubles both, so V lies in (q - 2, q + 6)
// units; wherever no tie lies within kQuotientWindow units of q, V and q round alike, and V is
// more than half a unit from the tie. Near a tie it divides and stores as the stages do, with
// their own inline functions, so that the order of the two roundings is theirs. Inline, for the
// same reason as ScanAmount.
[[gnu::always_inline]] inline std::optional<double> ScaleSmall(const ScannedAmount& scanned) {
  PAVIK_ASSERT(scanned.form == AmountForm::Digits && scanned.significand != 0);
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
  if (k < 0 && k > -32) {
    const int leading = std::countl_zero(scanned.significand);
    const std::uint64_t product_high =
        Uint128::ProductHigh(scanned.significand << leading, kPow10Reciprocals.reciprocal[-k]);
    // The product lies in [2^126, 2^128): q from bit 127 or from bit 126, selected without a
    // branch (a coin toss on data). A word that falls just short of 2^126 gives a q just short
    // of 2^63, whose rounding carries into the exponent: the same encoding.
    const std::uint64_t low_shift = (product_high >> 63) ^ 1;
    const std::uint64_t q = product_high << low_shift;
    if ((q & DoubleFormat::kExtraMask) - (DoubleFormat::kExtraHalf - kQuotientWindow) <
        2 * kQuotientWindow) [[unlikely]] {
      // q cannot tell which way V rounds: the stages' own division and store decide, inline
      // (ScaleAmount's DivideByFixed, then NarrowAmount's rounding to nearest, the only rule
      // of its that applies here).
      // The significand is not zero and `leading` counts its leading zeros already.
      FpFlags flags;
      const Extended m = ExtendedFromUint64Normalized(scanned.significand, leading);
      const double magnitude = ToDouble(DivideInRangeByFixed(m, kPow10Divisors.divisor[-k], flags),
                                        Rounding::Nearest, flags);
      return scanned.negative ? -magnitude : magnitude;
    }
    const std::uint64_t kept =
        (q >> DoubleFormat::kExtraBits) + ((q >> (DoubleFormat::kExtraBits - 1)) & 1u);
    // V lies in [2^exponent, 2^(exponent + 1)); the integer bit in kept adds one to the field,
    // and a carry out of it one more.
    const int exponent = (63 - leading) - (kPow10Small[-k].BiasedExponent() - Extended::kBias) -
                         static_cast<int>(low_shift);
    const double magnitude =
        std::bit_cast<double>((static_cast<std::uint64_t>(exponent + DoubleFormat::kBias - 1)
                               << DoubleFormat::kFractionBits) +
                              kept);
    return scanned.negative ? -magnitude : magnitude;
  }
  return std::nullopt;
}

}  // namespace pavik::detail
