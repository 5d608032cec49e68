// The scaling of a scanned amount: the powers of ten that M x 10^k is built from.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/detail/powers_of_ten.h"
#include "core/detail/scale_amount.h"
#include "core/extended.h"

namespace pavik {
namespace {

// The built power matches the rule literally for every |k| the scaling can use.
TEST(ScalePower, BuiltBitByBitFromTheTable) {
  for (std::uint32_t magnitude = 0; magnitude <= 4932; ++magnitude) {
    FpFlags flags;
    Extended expected = kPow10Small[magnitude % 8];
    for (unsigned bit = 3; bit < 13; ++bit) {
      if ((magnitude >> bit) & 1u) expected = Mul(expected, kPow10Binary[bit], flags);
    }
    const Extended got = amount_steps::ScalePower(magnitude);
    ASSERT_EQ(got.significand, expected.significand) << magnitude;
    ASSERT_EQ(got.sign_exponent, expected.sign_exponent) << magnitude;
    ASSERT_FALSE(flags.overflow) << magnitude;
  }
}

TEST(ScalePower, ExactUpTo27) {
  std::uint64_t power = 1;
  for (std::uint32_t n = 0; n <= 19; ++n) {
    EXPECT_EQ(ToUint64(amount_steps::ScalePower(n)), power) << n;
    if (n < 19) power *= 10;
  }
  for (std::uint32_t n = 19; n < 27; ++n) {
    FpFlags flags;
    const Extended next = Mul(amount_steps::ScalePower(n), kPow10Small[1], flags);
    EXPECT_FALSE(flags.inexact) << n;
    EXPECT_EQ(next, amount_steps::ScalePower(n + 1)) << n;
  }
}

}  // namespace
}  // namespace pavik
