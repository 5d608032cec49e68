// Division by a fixed extended divisor without a hardware division: the divisors of the amount
// arithmetic (EuroRate, 100, the powers of ten up to 10^31) are known at compile time, so each
// carries a precomputed reciprocal of its significand, and the 128-by-64-bit quotient and
// remainder come from two multiplications (N. Moller and T. Granlund, "Improved division by
// invariant integers", IEEE Transactions on Computers 60(2), 2011, algorithm 4).
//
// DivideByFixed(a, d, flags) gives exactly Div(a, d.value, flags): the same 64-bit quotient,
// rounded to nearest with ties to even from the exact remainder, the same flags. Operands or
// results outside the normal range go to Div itself.
#pragma once

#include <cstdint>

#include "core/detail/assert.h"
#include "core/detail/powers_of_ten.h"
#include "core/detail/uint128.h"
#include "core/extended.h"

namespace pavik::detail {

struct FixedDivisor {
  Extended value;                // normal, positive
  std::uint64_t reciprocal = 0;  // floor((2^128 - 1) / significand) - 2^64
};

constexpr FixedDivisor MakeFixedDivisor(Extended value) {
  // 2^128 - 1 - 2^64 d has the high word ~d, below d for a significand d >= 2^63.
  const std::uint64_t d = value.significand;
  PAVIK_ASSERT((d >> 63) != 0);
  return {value, detail::Uint128::FromWords(~d, ~std::uint64_t{0}).DivideBy(d).quotient};
}

// (high:low) / divisor for a divisor with its top bit set and high < divisor.
struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};
constexpr QuotientRemainder DivideNormalized(std::uint64_t high, std::uint64_t low,
                                             std::uint64_t divisor, std::uint64_t reciprocal) {
  PAVIK_ASSERT((divisor >> 63) != 0 && high < divisor);
  // high + 1 cannot wrap: high < divisor < 2^64.
  const detail::Uint128 estimate = detail::Uint128::MultiplyAdd(reciprocal, high, high + 1, low);
  std::uint64_t quotient = estimate.High();
  const std::uint64_t fraction = estimate.Low();
  std::uint64_t remainder = low - quotient * divisor;
  // The estimate is off by at most one either way; the wrapped remainder tells which way.
  if (remainder > fraction) {
    --quotient;
    remainder += divisor;
  }
  if (remainder >= divisor) {
    ++quotient;
    remainder -= divisor;
  }
  return {quotient, remainder};
}

// The quotient of two significands a and d (each with its top bit set, so a / d lies in
// (1/2, 2)), rounded to nearest with ties to even to 64 bits: a / d is about
// significand x 2^(scale - 63), scale being -1, 0 or 1. Always inline: ScaleSmall divides with
// it near a tie, where a call would be about a twentieth of the whole reading.
struct RoundedQuotient {
  std::uint64_t significand;
  int scale;
  bool inexact;
};
[[gnu::always_inline]] constexpr RoundedQuotient DivideSignificands(std::uint64_t a,
                                                                    const FixedDivisor& d) {
  const std::uint64_t divisor = d.value.significand;
  const int below = a < divisor ? 1 : 0;
  // Scaled into [2^63, 2^64): a x 2^(63 + below) / d.
  const std::uint64_t high = below != 0 ? a : a >> 1;
  const std::uint64_t low = below != 0 ? 0 : a << 63;
  QuotientRemainder qr = DivideNormalized(high, low, divisor, d.reciprocal);
  // remainder < divisor, so comparing with divisor - remainder cannot overflow.
  const std::uint64_t rest = divisor - qr.remainder;
  qr.quotient += detail::RoundUpToEven(qr.quotient, qr.remainder, rest);
  int carry = 0;
  if (qr.quotient == 0) {
    qr.quotient = Extended::Format::kIntegerBit;
    carry = 1;
  }
  return {qr.quotient, carry - below, qr.remainder != 0};
}

// a / d for a normal `a` whose quotient lies in the normal range with room for a carry, as
// DivideByFixed finds before it divides: for callers that know both already.
[[gnu::always_inline]] inline Extended DivideInRangeByFixed(Extended a, const FixedDivisor& d,
                                                            FpFlags& flags) {
  PAVIK_ASSERT(detail::IsNormal(a) &&
               detail::InNormalRangeWithCarryRoom(a.BiasedExponent() - d.value.BiasedExponent() +
                                                  Extended::kBias -
                                                  (a.significand < d.value.significand ? 1 : 0)));
  const RoundedQuotient q = DivideSignificands(a.significand, d);
  flags.inexact |= q.inexact;
  const int biased = a.BiasedExponent() - d.value.BiasedExponent() + Extended::kBias;
  const auto sign = static_cast<std::uint16_t>(a.sign_exponent & Extended::Format::kSignBit);
  return {q.significand, static_cast<std::uint16_t>(sign | (biased + q.scale))};
}

[[gnu::always_inline]] inline Extended DivideByFixed(Extended a, const FixedDivisor& d,
                                                     FpFlags& flags) {
  if (detail::IsNormal(a)) {
    const int below = a.significand < d.value.significand ? 1 : 0;
    const int biased = a.BiasedExponent() - d.value.BiasedExponent() + Extended::kBias - below;
    // The same window as Div's own fast path: room for a carry, no denormal result.
    if (detail::InNormalRangeWithCarryRoom(biased)) return DivideInRangeByFixed(a, d, flags);
  }
  return Div(a, d.value, flags);
}

// The small powers of ten as divisors: the scaling divides by 10^|k| for k from -31 to -1, and
// RoundDecimals by 10^2.
struct Pow10Divisors {
  FixedDivisor divisor[32];
};
constexpr Pow10Divisors MakePow10Divisors() {
  Pow10Divisors out{};
  for (int n = 0; n < 32; ++n) out.divisor[n] = MakeFixedDivisor(kPow10Small[n]);
  return out;
}
inline constexpr Pow10Divisors kPow10Divisors = MakePow10Divisors();

}  // namespace pavik::detail
