// The fast paths of the two conversions up to their whole rounded units r: the cents of lire to
// euro, the lire of euro to lire. ConvertLireToEuro and ConvertEuroToLire (core/conversion.cpp)
// store r as their double; the batch's result writers (WriteLireToEuroText in
// core/euro_text.cpp, LireTextLayout::WriteEuroToLire in core/lire_text.cpp) write r's text
// without the double between. Where a path declines, every caller takes the stages of
// core/detail/conversion_steps.h, which list the paths with their domains.
#pragma once

#include <bit>
#include <cstdint>

#include "core/conversion.h"
#include "core/detail/assert.h"
#include "core/detail/double_format.h"
#include "core/detail/uint128.h"

namespace pavik::detail {

// The fast paths, and the half-up rule they share.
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
inline constexpr std::uint64_t kTieWindow = 6;

struct HalfUpRun {
  std::uint64_t magnitude;  // |r|
  // The rounded units of the window's far end: other than `magnitude` where t may lie on
  // either side of a tie, and the stages must decide.
  std::uint64_t window_end;

  constexpr bool Decided() const { return window_end == magnitude; }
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
  const std::uint64_t high = Uint128::ProductHigh(significand, factor);
  PAVIK_ASSERT(point >= 4 && point <= 63 && high < DoubleFormat::kExactWholeLimit);
  const std::uint64_t g = high + ((std::uint64_t{1} << point) >> 1) - kTieWindow;
  const std::uint64_t r = g >> point;
  // The interval holds no multiple of 2^point when its last whole number g + 2 kTieWindow - 1
  // lies in g's unit.
  return {r, (g + (2 * kTieWindow - 1)) >> point};
}

// What a fast path gives outside its domain.
inline constexpr HalfUpRun kUndecided = {0, 1};

// EuroRate's bits, its significand, and the constants of the two products.
inline constexpr std::uint64_t kEuroRateBits = std::bit_cast<std::uint64_t>(EuroRate);
static_assert(kEuroRateBits == 0x409E41147AE147AEu);
inline constexpr std::uint64_t kRateSignificand =
    (kEuroRateBits & DoubleFormat::kFractionMask) | DoubleFormat::kImplicitBit;
// Lire to euro: 100 x 2^110 / EuroRate's significand, rounded up; it lies in [2^63, 2^64).
inline constexpr WordQuotient kHundredOverRateDivision =
    Uint128::FromWords(std::uint64_t{100} << 46, 0).DivideBy(kRateSignificand);
inline constexpr std::uint64_t kHundredOverRate =
    kHundredOverRateDivision.quotient + (kHundredOverRateDivision.remainder != 0 ? 1 : 0);
static_assert(kHundredOverRate >> 63 == 1 && kHundredOverRate == 0xD38A6E523671526Au);
// Euro to lire: the rate's significand itself at the top of the word, exact.
inline constexpr std::uint64_t kRateTop = kRateSignificand << DoubleFormat::kExtraBits;

// The fast path of lire to euro: lire amounts of magnitude 2^-1000 up to below 2^53, so that
// |r| < 2^53 x 100 / EuroRate < 4.7 x 10^14. Below 2^-7 lire, |t| < 2^-10 and q is a normal
// double, so r is 0 (the result +0 whatever the amount's sign: t is not zero). From 2^-7,
// T = lire x 100 / EuroRate = significand x kHundredOverRate x 2^(ex - 120), the binary point
// 56 - ex bits above the high word's bit 0 (4 to 63 over the domain); then HalfUpNearProduct
// gives r unless t lies near a tie.
inline constexpr int kLireFastFirst = DoubleFormat::kBias - 1000;
inline constexpr int kLireUnitsFirst = DoubleFormat::kBias - 7;
inline constexpr int kLireFastEnd = DoubleFormat::kBias + 53;

// |r| in cents for the lire amount of these bits, or not decided outside the domain and near a
// tie. The sign of a non-zero r is the amount's.
[[gnu::always_inline]] inline HalfUpRun LireToEuroCents(std::uint64_t bits) {
  const int field = DoubleFormat::Field(bits);
  if (static_cast<unsigned>(field - kLireFastFirst) >= unsigned{kLireFastEnd - kLireFastFirst}) {
    return kUndecided;
  }
  if (field < kLireUnitsFirst) return {0, 0};
  return HalfUpNearProduct(bits, kHundredOverRate, 56);
}

// The fast path of euro to lire: euro amounts of magnitude 2^-22 up to below 2^38, so that
// |r| < 2^38 x EuroRate < 5.4 x 10^14, where T = euro x EuroRate = significand x kRateTop x
// 2^(ex - 105) is the exact product, the binary point 41 - ex bits above its high word's bit 0
// (4 to 63). HalfUpNearProduct gives r unless v lies near a tie.
inline constexpr int kEuroFastFirst = DoubleFormat::kBias - 22;
inline constexpr int kEuroFastEnd = DoubleFormat::kBias + 38;

// |r| in whole lire for the euro amount of these bits, or not decided outside the domain and
// near a tie. The sign of a non-zero r is the amount's.
[[gnu::always_inline]] inline HalfUpRun EuroToLireUnits(std::uint64_t bits) {
  if (static_cast<unsigned>(DoubleFormat::Field(bits) - kEuroFastFirst) >=
      unsigned{kEuroFastEnd - kEuroFastFirst}) {
    return kUndecided;
  }
  return HalfUpNearProduct(bits, kRateTop, 41);
}

}  // namespace pavik::detail
