// Division by a fixed divisor through its precomputed reciprocal must be Div itself: the same
// bits and the same flags for every numerator, over the divisors the amount arithmetic uses.
#include "core/detail/amount_division.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "core/conversion.h"
#include "core/extended.h"
#include "core/detail/powers_of_ten.h"

namespace pavik {
namespace {

using detail::DivideByFixed;
using detail::DivideNormalized;
using detail::FixedDivisor;
using detail::kPow10Small;
using detail::MakeFixedDivisor;

using detail::Uint128;

std::vector<Extended> Divisors() {
  std::vector<Extended> out(std::begin(kPow10Small), std::end(kPow10Small));
  out.push_back(ExtendedFromDouble(EuroRate));
  out.push_back({0xFFFFFFFFFFFFFFFFu, 0x3FFF});  // the largest significand
  out.push_back({0x8000000000000001u, 0x3FFF});  // the smallest above 2^63
  return out;
}

// Numerators that reach the rounding cases: exact multiples of the divisor, one unit either
// side of them, halfway points, the extremes of the significand, and random bits.
std::vector<std::uint64_t> Significands(std::uint64_t divisor, std::mt19937_64& random) {
  std::vector<std::uint64_t> out = {
      0x8000000000000000u, 0xFFFFFFFFFFFFFFFFu, divisor,
      divisor - 1,         divisor + 1,         (divisor >> 1) | 0x8000000000000000u};
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t bits = random() | 0x8000000000000000u;
    out.push_back(bits);
    // q x divisor / 2^s, one below and above it: quotients that are exact or nearly so.
    const std::uint64_t q = (random() >> (random() % 60)) | 1u;
    const Uint128 product = Uint128::Product(q, divisor);
    const int width = 128 - product.CountLeadingZeros();
    const std::uint64_t top =
        (width > 64 ? product >> (width - 64) : product << (64 - width)).Low();
    out.push_back(top);
    out.push_back(top - 1 < 0x8000000000000000u ? top : top - 1);
    out.push_back(top + 1 == 0 ? top : top + 1);
  }
  return out;
}

TEST(DivideByFixed, SameAsDivEverywhere) {
  std::mt19937_64 random(0x1936u);
  for (const Extended& value : Divisors()) {
    const FixedDivisor divisor = MakeFixedDivisor(value);
    for (const std::uint64_t significand : Significands(value.significand, random)) {
      for (const int biased : {1, 2, 100, 16383 - 1000, 16383, 16383 + 1000, 0x7FFD, 0x7FFE}) {
        for (const std::uint16_t sign : {std::uint16_t{0}, std::uint16_t{0x8000}}) {
          const Extended a{significand, static_cast<std::uint16_t>(sign | biased)};
          FpFlags want_flags;
          FpFlags got_flags;
          const Extended want = Div(a, value, want_flags);
          const Extended got = DivideByFixed(a, divisor, got_flags);
          ASSERT_EQ(got, want) << std::hex << significand << " e" << std::dec << biased << " / "
                               << std::hex << value.significand;
          ASSERT_EQ(got_flags, want_flags) << std::hex << significand << " e" << std::dec << biased;
        }
      }
    }
  }
}

TEST(DivideByFixed, SpecialNumeratorsGoToDiv) {
  const FixedDivisor hundred = MakeFixedDivisor(kPow10Small[2]);
  const Extended kCases[] = {
      ExtendedZero(false),           ExtendedZero(true),
      ExtendedInfinity(false),       ExtendedInfinity(true),
      ExtendedQuietNaN(false),       {0x4000000000000000u, 0},  // a denormal
      {0xC000000000000001u, 0x7FFF},                            // a quiet NaN with a payload
  };
  for (const Extended& a : kCases) {
    FpFlags want_flags;
    FpFlags got_flags;
    EXPECT_EQ(DivideByFixed(a, hundred, got_flags), Div(a, kPow10Small[2], want_flags));
    EXPECT_EQ(got_flags, want_flags);
  }
}

// The two-multiplication quotient against the 128-bit division it replaces.
TEST(DivideNormalized, QuotientAndRemainder) {
  std::mt19937_64 random(271828);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t divisor = random() | 0x8000000000000000u;
    const std::uint64_t high = i % 3 == 0 ? divisor - 1 : random() % divisor;
    const std::uint64_t low = i % 5 == 0 ? ~std::uint64_t{0} : random();
    const detail::WordQuotient want = Uint128::FromWords(high, low).DivideBy(divisor);
    const auto got =
        DivideNormalized(high, low, divisor, MakeFixedDivisor({divisor, 0x3FFF}).reciprocal);
    ASSERT_EQ(got.quotient, want.quotient);
    ASSERT_EQ(got.remainder, want.remainder);
  }
}

}  // namespace
}  // namespace pavik
