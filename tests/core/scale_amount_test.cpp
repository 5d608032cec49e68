// The scaling of a scanned amount: the powers of ten that M x 10^k is built from, and the fast
// path of the scaling against the stages.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "core/detail/powers_of_ten.h"
#include "core/detail/scale_amount.h"
#include "core/extended.h"
#include "fuzz/quotient_tie_distance.h"

namespace pavik {
namespace {

using detail::kPow10Binary;
using detail::kPow10Small;

// The built power matches the rule literally for every |k| the scaling can use.
TEST(ScalePower, BuiltBitByBitFromTheTable) {
  for (std::uint32_t magnitude = 0; magnitude <= 4932; ++magnitude) {
    FpFlags flags;
    Extended expected = kPow10Small[magnitude % 8];
    for (unsigned bit = 3; bit < 13; ++bit) {
      if ((magnitude >> bit) & 1u) expected = Mul(expected, kPow10Binary[bit], flags);
    }
    const Extended got = detail::ScalePower(magnitude);
    ASSERT_EQ(got.significand, expected.significand) << magnitude;
    ASSERT_EQ(got.sign_exponent, expected.sign_exponent) << magnitude;
    ASSERT_FALSE(flags.overflow) << magnitude;
  }
}

TEST(ScalePower, ExactUpTo27) {
  std::uint64_t power = 1;
  for (std::uint32_t n = 0; n <= 19; ++n) {
    EXPECT_EQ(ToUint64(detail::ScalePower(n)), power) << n;
    if (n < 19) power *= 10;
  }
  for (std::uint32_t n = 19; n < 27; ++n) {
    FpFlags flags;
    const Extended next = Mul(detail::ScalePower(n), kPow10Small[1], flags);
    EXPECT_FALSE(flags.inexact) << n;
    EXPECT_EQ(next, detail::ScalePower(n + 1)) << n;
  }
}

// ParseAmount's one fast path, ScaleSmall, against the stages it stands in for, on every class
// of its domain and just outside it: M from 1 to 10^19 - 1 with the 2^53 and 2^64 edges of
// the whole products, every scale from -40 to 30, both signs. Where it gives a value it must
// be the stages' bits without a range error, and it must give one everywhere in its ranges of
// scales. Enough quotients are drawn that the scales meet the window where ScaleSmall's own
// quotient cannot decide, and in it the quotients whose 64-bit rounding lands on a tie of 53
// bits, where the order of the two roundings matters.
TEST(ScaleSmall, SameAsTheStagesOverItsDomain) {
  using detail::AmountForm;
  using detail::ScannedAmount;
  std::mt19937_64 random(2002);
  int in_window = 0;
  int on_tie = 0;
  for (std::int32_t k = -40; k <= 30; ++k) {
    std::vector<std::uint64_t> significands = {1,
                                               9,
                                               10,
                                               12345,
                                               9999999999999999999u,
                                               (std::uint64_t{1} << 53) - 1,
                                               std::uint64_t{1} << 53,
                                               (std::uint64_t{1} << 53) + 1};
    std::uint64_t power = 1;
    for (std::int32_t i = 0; i < k && i < 20; ++i) power *= 10;
    if (k >= 0 && k < 20) {
      const std::uint64_t limit = ~std::uint64_t{0} / power;  // the largest M with M 10^k < 2^64
      for (const std::uint64_t m : {limit - 1, limit, limit + 1, (std::uint64_t{1} << 53) / power,
                                    (std::uint64_t{1} << 53) / power + 1}) {
        if (m >= 1 && m <= 9999999999999999999u) significands.push_back(m);
      }
    }
    const int draws = k < 0 && k > -32 ? 3000 : 200;
    for (int i = 0; i < draws; ++i) {
      // Every length of M, from one digit to nineteen.
      const std::uint64_t m = random() % 9999999999999999999u + 1;
      significands.push_back(i % 2 == 0 ? m : (m >> (random() % 60)) + 1);
    }
    for (const std::uint64_t m : significands) {
      for (const bool negative : {false, true}) {
        ScannedAmount scanned;
        scanned.form = AmountForm::Digits;
        scanned.negative = negative;
        scanned.significand = m;
        scanned.digit_count = 1;
        scanned.point = 1;
        scanned.exponent = k;  // so that the scale is k itself
        ASSERT_EQ(scanned.Scale(), k);
        const bool in_range =
            (k >= 0 && k < 20 && m <= ~std::uint64_t{0} / power) || (k < 0 && k > -32);
        const std::optional<double> fast = detail::ScaleSmall(scanned);
        const detail::ScaledAmount scaled = detail::ScaleAmount(scanned);
        const detail::NarrowedAmount narrowed = detail::NarrowAmount(scaled.value);
        if (!fast) {
          ASSERT_FALSE(in_range) << (negative ? "-" : "") << m << "e" << k << " declined";
          continue;
        }
        ASSERT_TRUE(in_range) << m << "e" << k;
        if (k < 0) {
          in_window +=
              reference::WithinQuotientWindow(reference::MeasureQuotientTieDistance(m, -k));
          on_tie += (scaled.value.significand & 0x7FFu) == 0x400;
        }
        EXPECT_FALSE(scaled.range_error || narrowed.range_error) << m << "e" << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*fast), std::bit_cast<std::uint64_t>(narrowed.value))
            << (negative ? "-" : "") << m << "e" << k;
      }
    }
  }
  EXPECT_GT(in_window, 0);
  EXPECT_GT(on_tie, 0);
}

// Quotients near a tie of 53 bits, where ScaleSmall's own quotient q cannot decide and it
// divides as the stages do: V the exact M / 10^n, its distance from the tie in units of 64
// bits, and the double the stages give (derived with exact rational arithmetic: V rounded to
// 64 bits, then to 53). An everyday amount, 3.252, lies outside the window by V but inside it
// by q; in the others the rounding to 64 bits lands on the tie itself, or V is the tie.
TEST(ScaleSmall, DividesAsTheStagesNearATie) {
  struct QuotientCase {
    std::uint64_t m;
    std::int32_t k;
    std::int64_t units;  // V's 64-bit significand, truncated, minus the tie
    double expected;
    const char* why;
  };
  constexpr QuotientCase kCases[] = {
      {3252, -3, -9, 0x1.a04189374bc6ap+1, "3.252: V 8.2 units below the tie, q nearer"},
      {2877, -6, -1, 0x1.791819d2391d6p-9,
       "0.002877: V 0.2 units below the tie, which goes up to even: one above the nearest"},
      {23859, -6, 0, 0x1.86e7e62dc6e2ap-6,
       "0.023859: V 0.2 units above the tie, which goes down to even: one below the nearest"},
      {45035996273704965, -1, 0, 0x1p52, "2^52 + 0.5: V is a tie, down to even"},
      {45035996273704975, -1, 0, 0x1.0000000000002p52, "2^52 + 1.5: V is a tie, up to even"},
  };
  for (const QuotientCase& c : kCases) {
    for (const bool negative : {false, true}) {
      detail::ScannedAmount scanned;
      scanned.form = detail::AmountForm::Digits;
      scanned.negative = negative;
      scanned.significand = c.m;
      scanned.digit_count = 1;
      scanned.point = 1;
      scanned.exponent = c.k;
      ASSERT_EQ(scanned.Scale(), c.k);
      const reference::QuotientTieDistance distance =
          reference::MeasureQuotientTieDistance(c.m, -c.k);
      EXPECT_EQ(distance.units, c.units) << c.why;
      EXPECT_TRUE(reference::WithinQuotientWindow(distance)) << c.why;
      const double expected = negative ? -c.expected : c.expected;
      const std::optional<double> fast = detail::ScaleSmall(scanned);
      ASSERT_TRUE(fast.has_value()) << c.why;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*fast), std::bit_cast<std::uint64_t>(expected))
          << c.why;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(
                    detail::NarrowAmount(detail::ScaleAmount(scanned).value).value),
                std::bit_cast<std::uint64_t>(expected))
          << c.why;
    }
  }
}

// An exponent beyond +-4932 is a range rule of the stages whatever the scale: the text
// "0.<5000 zeros>1e5000" has k = -1, but its E puts it out of ScaleSmall's domain, and the
// stages give the largest finite value or zero with a range error.
TEST(ScaleSmall, LeavesEveryExponentOutOfRangeToTheStages) {
  using detail::AmountForm;
  using detail::ScannedAmount;
  for (const std::int32_t exponent : {4933, -4933, 5000, -5000, 100000, -100000}) {
    for (const std::int32_t k : {-1, 0, 1, 19}) {
      ScannedAmount scanned;
      scanned.form = AmountForm::Digits;
      scanned.significand = 5;
      scanned.digit_count = 1;
      scanned.point = k - exponent + 1;
      scanned.exponent = exponent;
      ASSERT_EQ(scanned.Scale(), k);
      EXPECT_FALSE(detail::ScaleSmall(scanned).has_value()) << "5 x 10^" << k << ", E " << exponent;
      const detail::ScaledAmount scaled = detail::ScaleAmount(scanned);
      EXPECT_TRUE(scaled.range_error) << exponent;
      EXPECT_EQ(scaled.value, exponent > 0 ? ExtendedMaxFinite(false) : ExtendedZero(false));
    }
  }
}

}  // namespace
}  // namespace pavik
