// How far an exact quotient V = M / 10^n lies from a tie of the rounding to 53 bits, found
// with one plain 128-by-64-bit division rather than the reciprocal that ScaleSmall multiplies
// by, and the window in which ScaleSmall's own quotient cannot decide V's rounding, so that it
// divides as the stages do. For the tests and the fuzz targets.
#pragma once

#include <bit>
#include <cstdint>

#include "core/detail/powers_of_ten.h"
#include "core/detail/scale_amount.h"
#include "core/detail/uint128.h"

namespace pavik::reference {

// V's 64-bit significand minus the nearest tie of 53 bits: `units` whole units, plus the
// fraction `remainder` / `divisor` in [0, 1).
struct QuotientTieDistance {
  std::int64_t units;
  std::uint64_t remainder;
  std::uint64_t divisor;
};

// For M >= 1 and n = 1..31, 10^n as the table's 64-bit significand, by which the stages divide
// (exact up to 10^27).
inline QuotientTieDistance MeasureQuotientTieDistance(std::uint64_t m, int n) {
  const std::uint64_t divisor = detail::kPow10Small[n].significand;
  const std::uint64_t normalised = m << std::countl_zero(m);
  // normalised / divisor is a ratio in (1/2, 2): its significand takes 63 or 64 more bits.
  const detail::WordQuotient q =
      normalised >= divisor
          ? detail::Uint128::FromWords(normalised >> 1, normalised << 63).DivideBy(divisor)
          : detail::Uint128::FromWords(normalised, 0).DivideBy(divisor);
  return {static_cast<std::int64_t>(q.quotient & 0x7FFu) - 0x400, q.remainder, divisor};
}

// ScaleSmall divides as the stages do where its own significand q lies within kQuotientWindow
// units of a tie (kQuotientWindow below it up to just short of kQuotientWindow above), and q
// lies in (V - 6, V + 2) units with either 128-bit product: so only where V lies from
// kQuotientWindow + 2 units below the tie to kQuotientWindow + 6 above, both ends excluded.
inline bool WithinQuotientWindow(const QuotientTieDistance& distance) {
  const auto below = static_cast<std::int64_t>(detail::kQuotientWindow) + 2;
  const auto above = static_cast<std::int64_t>(detail::kQuotientWindow) + 6;
  return (distance.units > -below || (distance.units == -below && distance.remainder != 0)) &&
         distance.units < above;
}

}  // namespace pavik::reference
