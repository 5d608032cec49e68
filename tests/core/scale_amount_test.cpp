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
// be the stages' bits without a range error, and it must give one wherever its domain says:
// everywhere in its ranges of scales but for the quotients whose 64-bit value lies within a
// few units of a tie of 53 bits (there the order of the two roundings matters). Enough
// quotients are drawn that each scale meets that window and both of its sides.
TEST(ScaleSmall, SameAsTheStagesOverItsDomain) {
  using detail::AmountForm;
  using detail::ScannedAmount;
  std::mt19937_64 random(2002);
  int declined = 0;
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
          ASSERT_TRUE(!in_range || k < 0) << m << "e" << k << ": a whole product declined";
          if (in_range) {
            // The stages' 64-bit quotient lies within 15 units of a tie of 53 bits.
            const auto distance =
                static_cast<std::int64_t>(scaled.value.significand & 0x7FFu) - 0x400;
            ASSERT_LE(distance < 0 ? -distance : distance, 15) << m << "e" << k;
            ASSERT_TRUE(
                reference::WithinGiveBackWindow(reference::MeasureQuotientTieDistance(m, -k)))
                << m << "e" << k;
            ++declined;
          }
          continue;
        }
        ASSERT_TRUE(in_range) << m << "e" << k;
        EXPECT_FALSE(scaled.range_error || narrowed.range_error) << m << "e" << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*fast), std::bit_cast<std::uint64_t>(narrowed.value))
            << (negative ? "-" : "") << m << "e" << k;
      }
    }
  }
  EXPECT_GT(declined, 0);
}

// The window in which ScaleSmall gives a quotient back is its own q's, not the exact V's: an
// everyday amount, 3.252, is given back with V more than kQuotientWindow units from its tie,
// and the stages then decide it.
TEST(ScaleSmall, GivesBackByItsOwnQuotient) {
  detail::ScannedAmount scanned;
  scanned.form = detail::AmountForm::Digits;
  scanned.significand = 3252;
  scanned.digit_count = 4;
  scanned.point = 1;
  ASSERT_EQ(scanned.Scale(), -3);
  // V = tie - 9 + 0.808 units: more than kQuotientWindow below the tie.
  const reference::QuotientTieDistance distance =
      reference::MeasureQuotientTieDistance(scanned.significand, 3);
  EXPECT_EQ(distance.units, -9);
  EXPECT_GT(distance.remainder, 0u);
  EXPECT_FALSE(detail::ScaleSmall(scanned).has_value());
  EXPECT_TRUE(reference::WithinGiveBackWindow(distance));
  EXPECT_EQ(
      std::bit_cast<std::uint64_t>(detail::NarrowAmount(detail::ScaleAmount(scanned).value).value),
      std::bit_cast<std::uint64_t>(3.252));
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
