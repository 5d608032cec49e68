// The decimal digits of a double: the record that ToDecimalDigits forms, its zero records, and
// its digits held against the value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/decimal_digits.h"

namespace pavik {
namespace {

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

struct DigitsCase {
  double value;
  int precision;
  std::optional<int> decimals;
  const char* digits;
  int point;
  bool negative;
  const char* why;
};

const DigitsCase kDigitsCases[] = {
    {1936270, 18, 0, "193627", 7, false, "whole number: its digits, no trailing zeros"},
    {0.0, 18, std::nullopt, "", 0, false, "zero"},
    {-0.0, 15, 0, "", 0, false, "negative zero is not negative"},
    {-std::numeric_limits<double>::infinity(), 15, std::nullopt, "", 32767, true,
     "negative infinity keeps its sign"},
    {-std::numeric_limits<double>::quiet_NaN(), 15, std::nullopt, "", -32768, false,
     "a NaN is never negative"},
    {0.04, 18, 0, "", 0, false, "fewer than no digits to keep: the result is zero"},
    {-0.04, 18, 0, "", 0, false, "and zero that way is not negative"},
    {-0.3, 18, 0, "", 0, true, "rounded down to no digits at all keeps its sign"},
    {0.7, 18, 0, "1", 1, false, "rounded up from no digits: the carry makes a 1"},
    {-0.5, 18, 0, "1", 1, true, "a 5 after the cut rounds away from zero"},
    {2.5, 18, 0, "3", 1, false, "half away from zero, not to even"},
    {9.96, 2, std::nullopt, "1", 2, false, "carry through every kept digit"},
    {0.096, 18, 1, "1", 0, false, "carry across the decimal point"},
    {1234.5678, 18, 2, "123457", 4, false, "decimals limit the kept digits"},
    {1234.5678, 3, 2, "123", 4, false, "precision limits below the decimals"},
    {1e18, 18, std::nullopt, "1", 19, false, "estimate one low: s passes 10^18 and is divided"},
    {1e25, 18, 0, "100000000000000009", 26, false, "18 digits of what the double holds"},
    {123456789012345678.0, 18, std::nullopt, "12345678901234568", 18, false,
     "the double holds 123456789012345680"},
    {5e-324, 18, std::nullopt, "494065645841246544", -323, false, "smallest subnormal"},
    // 2^-877 lies below 10^-264 but the estimate gives point -263, so s stays below 10^17
    // and the first of the 18 digits is a zero.
    {FromBits(0x0920000000000000u), 18, std::nullopt, "099241610332960957", -263, false,
     "estimate one high: a leading zero digit"},
    {FromBits(0x0920000000000000u), 15, std::nullopt, "099241610332961", -263, false,
     "the leading zero counts among the precision's digits"},
};

// Every way of coming out zero gives the one zero record, field for field; a value rounded
// down to no digits differs from it only in its sign.
TEST(ToDecimalDigits, ZeroRecordsAreEqual) {
  const DecimalDigits zero;
  DecimalDigits negative_zero;
  negative_zero.IsNegative = true;
  const struct {
    double value;
    std::optional<int> decimals;
    const DecimalDigits& want;
    const char* why;
  } rows[] = {
      {0.0, std::nullopt, zero, "zero"},
      {-0.0, 0, zero, "negative zero"},
      {0.04, 0, zero, "fewer than no digits"},
      {-0.04, 0, zero, "fewer than no digits, negative"},
      {-1e-300, 5, zero, "far fewer than no digits, negative"},
      {0.4, 0, zero, "rounded down to no digits"},
      {-0.4, 0, negative_zero, "rounded down to no digits, negative: the sign stays"},
      {-0.0123, 1, negative_zero, "the same at one decimal"},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(ToDecimalDigits(row.value, 18, row.decimals) == row.want) << row.why;
  }
}

TEST(ToDecimalDigits, RecordsOfHandPickedCases) {
  for (const DigitsCase& c : kDigitsCases) {
    const DecimalDigits d = ToDecimalDigits(c.value, c.precision, c.decimals);
    EXPECT_EQ(d.DigitText(), c.digits) << c.why;
    EXPECT_EQ(d.PointPosition, c.point) << c.why;
    EXPECT_EQ(d.IsNegative, c.negative) << c.why;
  }
}

// The record's invariants over all magnitudes: no trailing zero, at most `precision` digits,
// and the value 0.DigitText x 10^PointPosition within half a unit of the last kept digit.
TEST(ToDecimalDigits, DigitsStayWithinHalfAUnitOfTheValue) {
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double value = FromBits(state & 0x7FEFFFFFFFFFFFFFu);
    if (value == 0) continue;
    const int precision = 2 + static_cast<int>((state >> 60) % 17);
    const DecimalDigits d = ToDecimalDigits(value, precision, std::nullopt);
    const std::string_view text = d.DigitText();
    ASSERT_FALSE(text.empty());
    ASSERT_LE(text.size(), static_cast<std::size_t>(precision));
    ASSERT_NE(text.back(), '0');
    const std::string scientific = "0." + std::string(text) + "e" + std::to_string(d.PointPosition);
    const double back = std::strtod(scientific.c_str(), nullptr);
    const double unit = std::pow(10.0, d.PointPosition - precision);
    // Half a unit plus the slack of the 18-digit stage, of the double arithmetic here and of
    // strtod's own rounding onto the subnormal grid.
    EXPECT_LE(std::fabs(back - value), 0.5000001 * unit + std::fabs(value) * 1e-15 + 5e-324)
        << value << " -> " << scientific;
  }
}

// The whole-number steps of the result texts: the fixed-width digits against the standard
// library's.
TEST(DigitText, WritesEightDigitsWithTheirLeadingZeros) {
  for (const std::uint32_t value : {0u, 1u, 9u, 10u, 99u, 100u, 1234u, 10000u, 12345678u, 99999999u,
                                    50000000u, 7u * 1000001u}) {
    char out[8];
    digit_text::WriteEightDigits(out, value);
    std::string expected = std::to_string(value);
    expected.insert(0, 8 - expected.size(), '0');
    EXPECT_EQ(std::string(out, 8), expected);
  }
}

// The digits formed in a register: every value of each half below 10^4, the other half at its
// mirror image, so that each lane's splits by 100 and by 10 meet every value they can hold;
// and the leading zeros at both sides of every power of ten.
TEST(DigitText, FormsEightDigitsInARegisterForEveryLaneValue) {
  auto padded = [](std::uint32_t value) {
    std::string text = std::to_string(value);
    return std::string(8 - text.size(), '0') + text;
  };
  for (std::uint32_t half = 0; half < 10000; ++half) {
    for (const std::uint32_t value : {half * 10000 + (9999 - half), (9999 - half) * 10000 + half}) {
      char out[8];
      digit_text::WriteEightDigits(out, value);
      ASSERT_EQ(std::string(out, 8), padded(value)) << value;
    }
  }
  EXPECT_EQ(digit_text::LeadingZeroDigits(digit_text::EightDigitValues(0)), 7);
  std::uint32_t power = 1;
  for (int digits = 1; digits <= 8; ++digits, power *= 10) {
    for (const std::uint32_t value : {power, power * 10 - 1, power + power / 2}) {
      EXPECT_EQ(digit_text::LeadingZeroDigits(digit_text::EightDigitValues(value)), 8 - digits)
          << value;
    }
  }
}

}  // namespace
}  // namespace pavik
