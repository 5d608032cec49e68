// The scan of an amount text: the record of sign, significand, place of the mark and exponent
// that ScanAmount reads, before any arithmetic on the value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/detail/scan_amount.h"

namespace pavik {
namespace {

using namespace std::string_view_literals;
using detail::AmountForm;

struct ScanCase {
  std::string_view text;
  AmountForm form;
  bool negative;
  std::uint64_t m;
  std::int32_t d, p, e, k;
};

TEST(ScanAmount, SignificandPlaceAndScale) {
  constexpr ScanCase kCases[] = {
      {"12.5", AmountForm::Digits, false, 125, 3, 2, 0, -1},
      {"0.005", AmountForm::Digits, false, 5, 1, -2, 0, -3},
      {"12345678901234567890123", AmountForm::Digits, false, 1234567890123456789, 23, 23, 0, 4},
      {"-00.0120e+3", AmountForm::Digits, true, 120, 3, -1, 3, -1},
      {"5.", AmountForm::Digits, false, 5, 1, 1, 0, 0},
      {".5", AmountForm::Digits, false, 5, 1, 0, 0, -1},
      {"1.2.3", AmountForm::Digits, false, 12, 2, 1, 0, -1},
      {"100", AmountForm::Digits, false, 100, 3, 3, 0, 0},
      // Dropped digits still move the mark: 20 digits before it, 19 kept.
      {"12345678901234567890.5e-3", AmountForm::Digits, false, 1234567890123456789, 21, 20, -3, -2},
      {"0.000000000000000000000012345678901234567890123", AmountForm::Digits, false,
       1234567890123456789, 23, -22, 0, -41},
      {"9999999999999999999", AmountForm::Digits, false, 9999999999999999999u, 19, 19, 0, 0},
      {"-0.0e7", AmountForm::Zeros, true, 0, 0, 0, 0, 0},
      {"-x", AmountForm::NoNumber, true, 0, 0, 0, 0, 0},
      {"+INF", AmountForm::Infinity, false, 0, 0, 0, 0, 0},
      {"-NAN", AmountForm::NaN, true, 0, 0, 0, 0, 0},
  };
  for (const ScanCase& c : kCases) {
    const detail::ScannedAmount s = detail::ScanAmount(c.text);
    EXPECT_EQ(s.form, c.form) << c.text;
    EXPECT_EQ(s.negative, c.negative) << c.text;
    if (c.form != AmountForm::Digits) continue;
    EXPECT_EQ(s.significand, c.m) << c.text;
    EXPECT_EQ(s.digit_count, c.d) << c.text;
    EXPECT_EQ(s.point, c.p) << c.text;
    EXPECT_EQ(s.exponent, c.e) << c.text;
    EXPECT_EQ(s.Scale(), c.k) << c.text;
  }
}

TEST(ScanAmount, LongExponentIsHeldOutOfRange) {
  for (std::string_view text : {"1e99999999999999999999999999"sv, "1e100000"sv, "1e4933"sv}) {
    EXPECT_GT(detail::ScanAmount(text).exponent, detail::kMaxExponent) << text;
  }
  for (std::string_view text : {"1e-99999999999999999999999999"sv, "1e-4933"sv}) {
    EXPECT_LT(detail::ScanAmount(text).exponent, -detail::kMaxExponent) << text;
  }
  EXPECT_EQ(detail::ScanAmount("1e4932").exponent, 4932);
}

// The batch reader hands a line to the scan with the "\r" of its CRLF end still on it: the scan
// must read such a text as the text without it, where the "\r" falls on every place that a
// scan can stop at.
TEST(ScanAmount, ACarriageReturnAtTheEndChangesNothing) {
  constexpr std::string_view kTexts[] = {"",
                                         " ",
                                         "\r",
                                         "+",
                                         "-",
                                         "+I",
                                         "+IN",
                                         "-INF",
                                         "+NA",
                                         "-NAN",
                                         "+INFx",
                                         "0",
                                         "00.0",
                                         ".",
                                         ".0",
                                         "5",
                                         "12.5",
                                         "5.",
                                         "1.2.",
                                         "1e",
                                         "1e+",
                                         "1e-7",
                                         "-0.0e7",
                                         "12345678901234567890123",
                                         "1234567890123456789.25",
                                         "x"};
  for (const std::string_view text : kTexts) {
    const std::string with_return = std::string(text) + "\r";
    const detail::ScannedAmount plain = detail::ScanAmount(text);
    const detail::ScannedAmount returned = detail::ScanAmount(with_return);
    EXPECT_EQ(returned.form, plain.form) << text;
    EXPECT_EQ(returned.negative, plain.negative) << text;
    EXPECT_EQ(returned.significand, plain.significand) << text;
    EXPECT_EQ(returned.digit_count, plain.digit_count) << text;
    EXPECT_EQ(returned.point, plain.point) << text;
    EXPECT_EQ(returned.exponent, plain.exponent) << text;
  }
}

}  // namespace
}  // namespace pavik
