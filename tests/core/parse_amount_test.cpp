// ParseAmount: the grammar, the 19-digit significand, the scaling in 64-bit-significand
// arithmetic and the range rules to double, with the range error seen only through errno.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/detail/scale_amount.h"
#include "core/detail/scan_amount.h"
#include "core/parse_amount.h"
#include "core/math_error.h"
#include "core/detail/powers_of_ten.h"
#include "fuzz/parse_amount_reading.h"
#include "fuzz/parse_amount_reference.h"
#include "tests/core/host_rounding.h"

namespace pavik {
namespace {

using namespace std::string_view_literals;
using detail::AmountForm;

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kUntouched = 12345;  // errno before each call: a range error must replace it

struct ParseCase {
  std::string_view text;
  double expected;
  bool range_error;
  const char* why;
};

using test::HostRounding;

void ExpectParses(const ParseCase& c) {
  errno = kUntouched;
  const double got = ParseAmount(c.text);
  const int error_number = errno;
  EXPECT_EQ(Bits(got), Bits(c.expected))
      << "text '" << c.text << "' (" << c.why << "): got " << got << ", expected " << c.expected;
  EXPECT_EQ(error_number, c.range_error ? ERANGE : kUntouched)
      << "text '" << c.text << "' (" << c.why << ")";
}

// The worked cases of the amount grammar and the arithmetic.
constexpr ParseCase kWorkedCases[] = {
    {"0", 0.0, false, "the field's initial text"},
    {""sv, 0.0, false, "empty text"},
    {" 12.5abc", 12.5, false, "leading space, trailing letters ignored"},
    {"\t42", 42.0, false, "tab is white space"},
    {"1,5", 1.0, false, "comma is no decimal mark"},
    {"abc", 0.0, false, "no number"},
    {"1e3", 1000.0, false, "exponent"},
    {"+7", 7.0, false, "plus sign"},
    {".5", 0.5, false, "mark before the digits"},
    {"5.", 5.0, false, "mark after the digits"},
    {"1.2.3", 1.2, false, "a second mark ends the number"},
    {"12e", 12.0, false, "exponent letter without digits"},
    {"  -3.25E-2x", -0.0325, false, "upper-case exponent letter, negative exponent"},
    {"0x1A", 0.0, false, "no hexadecimal form"},
    {"1 000", 1.0, false, "a space ends the number"},
    {"-", -0.0, false, "sign alone"},
    {"-abc", -0.0, false, "sign, then no number"},
    {"- 5", -0.0, false, "space after the sign"},
    {"-0", -0.0, false, "negative zero"},
    {"+-5", 0.0, false, "two signs"},
    {"INF", 0.0, false, "infinity word without a sign"},
    {"+inf", 0.0, false, "infinity word in lower case"},
    {"+INF", kInf, false, "infinity"},
    {"-INF", -kInf, false, "negative infinity"},
    {"1936.27", EuroRate, false, "the rate reads as the rate's double"},
    {"12345678901234567890123", 1.2345678901234568e22, false, "M = 1234567890123456789, k = 4"},
    {"0.002877", 0.0028770000000000002, false, "double rounding: one unit above the nearest"},
    {"1e308", 9.999999999999998e307, false, "truncated in the top binade"},
    {"1.7976931348623159e308", 1.7976931348623157e308, false,
     "largest finite double, not infinity"},
    {"1e309", kInf, true, "2^1024 or more"},
    {"1e5000", kInf, true, "exponent beyond 4932"},
    {"1e-400", 0.0, true, "below the smallest denormal"},
    {"3e-324", 0.0, true, "below the smallest denormal, above half of it"},
    {"-1e-400", -0.0, true, "below the smallest denormal, negative"},
};

// Further edges of the grammar and the range rules. The values were derived with exact
// rational arithmetic: M x 10^k rounded to 64 bits, then to 53.
constexpr ParseCase kEdgeCases[] = {
    {"+INFINITY", kInf, false, "the scan ends after the third letter"},
    {"-INFx", -kInf, false, "anything after the word is ignored"},
    {"+IN", 0.0, false, "broken infinity word"},
    {"-NaN", -0.0, false, "broken not-a-number word keeps the sign"},
    {"+I", 0.0, false, "broken word at the end of the text"},
    {"+.", 0.0, false, "sign and mark, no digit"},
    {".", 0.0, false, "lone mark"},
    {".e5", 0.0, false, "mark and exponent, no digit"},
    {"e5", 0.0, false, "exponent without digits before it"},
    {"5.e2", 500.0, false, "mark right before the exponent"},
    {"12e+", 12.0, false, "exponent sign without digits"},
    {"12e-x", 12.0, false, "exponent sign, then no digit"},
    {"1e+2", 100.0, false, "explicit plus in the exponent"},
    {"1e0000000000000000000000000005", 100000.0, false, "leading zeros of the exponent"},
    {"1e 5", 1.0, false, "space inside the exponent"},
    {"1e--5", 1.0, false, "two exponent signs"},
    {"00012.500", 12.5, false, "zeros on both ends"},
    {"000.000125", 0.000125, false, "P = -3"},
    {"-00.0120e+3", -12.0, false, "M = 120, D = 3, P = -1, E = 3"},
    {"0e99999", 0.0, false, "no significant digit: zero whatever the exponent"},
    {"-0.000e-99999", -0.0, false, "no significant digit, negative"},
    {"9223372036854776832.1", 9223372036854775808.0, false,
     "the 20th digit is dropped, leaving a tie that goes to the even 2^63"},
    {"9223372036854776833", 9223372036854777856.0, false, "just above the tie: rounds up"},
    {"5e-324", 4.9406564584124654e-324, false, "the smallest denormal itself"},
    {"2.5e-324", 0.0, true, "zero, not the smallest denormal"},
    {"-3e-324", -0.0, true, "zero with the sign"},
    {"2.2250738585072014e-308", 2.2250738585072014e-308, false, "smallest normal double"},
    {"1e-320", 1e-320, false, "a denormal result, no range error"},
    {"1e-4932", 0.0, true, "an extended denormal, far below the double range"},
    {"1e4932", kInf, true, "finite in extended, 2^1024 or more"},
    {"1e4933", kInf, true, "exponent beyond 4932: largest finite extended, then infinity"},
    {"0.1e4933", kInf, true, "the exponent alone decides, whatever the digits"},
    {"-1e-4933", -0.0, true, "exponent below -4932"},
    {"1e99999999999999999999", kInf, true, "an exponent of many digits"},
    {"8.98846567431158e307", 8.98846567431158e307, false, "2^1023 itself, in the top binade"},
    {"-1e308", -9.999999999999998e307, false, "truncation toward zero, negative"},
    {"\2405", 0.0, false, "no-break space (0xA0) is not white space"},
    {" \t\n\v\f\r7", 7.0, false, "every white space character"},
    {"\r\n", 0.0, false, "only white space"},
    {"5\0005"sv, 5.0, false, "a NUL ends the number"},
    {"\0005"sv, 0.0, false, "a NUL is not white space"},
    {"1\x80", 1.0, false, "a high byte ends the number"},
};

class ParseAmountWorked : public HostRounding {};

TEST_P(ParseAmountWorked, WorkedCases) {
  for (const ParseCase& c : kWorkedCases) ExpectParses(c);
}

TEST_P(ParseAmountWorked, EdgeCases) {
  for (const ParseCase& c : kEdgeCases) ExpectParses(c);
}

TEST_P(ParseAmountWorked, NotANumberKeepsTheSign) {
  const std::pair<std::string_view, bool> kCases[] = {
      {"+NAN", false}, {"-NAN", true}, {"+NANO", false}};
  for (const auto& [text, negative] : kCases) {
    errno = kUntouched;
    const double got = ParseAmount(text);
    EXPECT_TRUE(std::isnan(got)) << text;
    EXPECT_EQ(std::signbit(got), negative) << text;
    EXPECT_EQ(errno, kUntouched) << text;
  }
}

// The product passes the extended range during scaling: a trapped overflow, with nothing
// recorded anywhere.
TEST_P(ParseAmountWorked, ExtendedOverflowThrows) {
  for (std::string_view text :
       {"2e4932"sv, "1.2e4932"sv, "99999e4932"sv, "-2e4932"sv, "1000000000000000000e4932"sv}) {
    errno = kUntouched;
    try {
      ParseAmount(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const EOverflow& e) {
      EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_EQ(errno, kUntouched) << text;
  }
}

PAVIK_INSTANTIATE_FOR_EVERY_HOST_ROUNDING(ParseAmountWorked);

// The number ends where the text ends, even when more digits follow in memory.
TEST(ParseAmount, NeverReadsPastTheText) {
  struct Case {
    std::string_view storage;
    std::size_t length;
    double expected;
  };
  const Case kCases[] = {
      {"12345", 2, 12.0}, {"1.55", 3, 1.5},  {"1e5", 2, 1.0}, {"1e-5", 3, 1.0},
      {"+INF", 3, 0.0},   {"-NAN", 2, -0.0}, {"  7", 2, 0.0}, {"0.5", 2, 0.0},
  };
  for (const Case& c : kCases) {
    const std::string_view text = c.storage.substr(0, c.length);
    EXPECT_EQ(Bits(ParseAmount(text)), Bits(c.expected)) << text;
  }
  EXPECT_EQ(Bits(ParseAmount(std::string_view{})), Bits(0.0));
}

using reference::Reading;

// A reading with errno set to kUntouched before it.
template <typename Parse>
Reading ReadWith(Parse parse) {
  return reference::ReadWith(parse, kUntouched);
}

// ParseAmount with `read`: the same reading as without it, `read` set even when it throws, and
// the text cut anywhere from `read` on reads the same, so that a reader of lines may read an
// amount out of the rest of its text and cut the line after.
TEST(ParseAmount, ReadIsWhereTheTextMayBeCut) {
  struct Case {
    std::string_view text;
    std::size_t read;
  };
  constexpr Case kCases[] = {
      {"", 0},
      {" \t\n", 3},
      {"1000\n-1000\n", 4},
      {"1234.56\r\n7", 7},
      {"  -3.25E-2x", 10},
      {"12.5\n5", 4},
      {"5.\n5", 2},
      {"1e\n5", 2},
      {"1e-\n5", 3},
      {"+INF\n", 4},
      {"+IN\nF", 3},
      {"-NA\nN", 3},
      {"abc\n", 0},
      {"-\n1", 1},
      {"00.000\n1", 6},
      {"1e309\n", 5},
      {"1e-400\n1", 6},
      {"2e4932\n9", 6},
      {"9223372036854776832.1\n", 21},
      {"12345678901234567890123e-3x", 26},
  };
  for (const Case& c : kCases) {
    std::size_t read = 12345;
    const Reading whole = ReadWith([&] { return ParseAmount(c.text); });
    const Reading with_read = ReadWith([&] { return ParseAmount(c.text, read); });
    EXPECT_EQ(with_read, whole) << c.text;
    EXPECT_EQ(read, c.read) << c.text;
    for (std::size_t n = c.read; n <= c.text.size(); ++n) {
      EXPECT_EQ(ReadWith([&] { return ParseAmount(c.text.substr(0, n)); }), whole)
          << "'" << c.text << "' cut at " << n;
    }
  }
  const std::string long_exponent = "1e" + std::string(40000, '0') + "5\n";
  std::size_t read = 0;
  EXPECT_EQ(Bits(ParseAmount(long_exponent, read)), Bits(1.0));
  EXPECT_EQ(read, kAmountTextExamined);
}

// Each byte value in front of "7": only the six white space characters are skipped, and only
// the ASCII digits, signs and mark take part in a number.
TEST(ParseAmount, EveryLeadingByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const std::string text{c, '7'};
    double expected = 0.0;
    if (c == ' ' || (byte >= 0x09 && byte <= 0x0D) || c == '+') expected = 7.0;
    if (c == '-') expected = -7.0;
    if (c == '.') expected = 0.7;
    if (c >= '0' && c <= '9') expected = (byte - '0') * 10 + 7;
    EXPECT_EQ(Bits(ParseAmount(text)), Bits(expected)) << "byte " << byte;
  }
}

// Only 32,767 characters are examined, counted after the leading white space.
TEST(ParseAmount, CharacterLimit) {
  constexpr std::size_t kLimit = kAmountTextExamined;
  struct Case {
    std::string text;
    double expected;
    const char* why;
  };
  const std::string blanks(100000, ' ');
  const Case kCases[] = {
      {std::string(kLimit - 1, '0') + "1", 1.0, "last examined character"},
      {std::string(kLimit, '0') + "1", 0.0, "first character past the limit"},
      {blanks + std::string(kLimit - 1, '0') + "1", 1.0, "white space does not count"},
      {"-" + std::string(kLimit - 2, '0') + "1", -1.0, "the sign counts"},
      {"-" + std::string(kLimit - 1, '0') + "1", -0.0, "the sign counts, one past"},
      {"2e" + std::string(kLimit - 3, '0') + "3", 2000.0, "exponent digit at the limit"},
      {"2e" + std::string(kLimit - 2, '0') + "3", 2.0, "exponent digit past the limit"},
      {blanks + "+" + std::string(kLimit - 2, '0') + "7", 7.0, "white space, then the sign counts"},
      {std::string(kLimit - 2, '0') + ".5", 0.5, "the mark counts as a character"},
      {std::string(kLimit - 1, '0') + ".5", 0.0, "the mark counts as a character, one past"},
  };
  for (const Case& c : kCases) {
    errno = kUntouched;
    EXPECT_EQ(Bits(ParseAmount(c.text)), Bits(c.expected)) << c.why;
    EXPECT_EQ(errno, kUntouched) << c.why;
  }
}

// |k| beyond 4932 makes the power infinite: infinity or zero quietly, never a trapped
// overflow, while the same digits one place lower overflow the product.
TEST(ParseAmount, InfinitePowerIsQuiet) {
  const std::string nineteen = "1" + std::string(18, '0');  // M = 10^18
  errno = kUntouched;
  EXPECT_THROW(ParseAmount(nineteen + "e4932"), EOverflow);  // k = 4932
  EXPECT_EQ(errno, kUntouched);
  EXPECT_EQ(Bits(ParseAmount(nineteen + "0e4932")), Bits(kInf));  // k = 4933
  EXPECT_EQ(Bits(ParseAmount("-" + nineteen + "0e4932")), Bits(-kInf));
  EXPECT_EQ(errno, kUntouched);
  // k = -4941: the power is infinite, the quotient an exact zero, and zero passes unchanged.
  EXPECT_EQ(Bits(ParseAmount("0.00000000001e-4930")), Bits(0.0));
  EXPECT_EQ(Bits(ParseAmount("-0.00000000001e-4930")), Bits(-0.0));
  EXPECT_EQ(errno, kUntouched);
  // k = -4931: a tiny non-zero extended value, below the double range.
  EXPECT_EQ(Bits(ParseAmount("0.1e-4930")), Bits(0.0));
  EXPECT_EQ(errno, ERANGE);
}

// four decimals, reads as the double nearest to it, as the C library's correctly rounded
// reading gives it; with a sign in front, as the signed double.
TEST(ParseAmount, NearestDoubleWhereTheRoundingIsExact) {
  std::mt19937_64 random(20020101);
  char text[64];
  auto expect_nearest = [](const char* digits) {
    for (const char* sign : {"", "-", "+"}) {
      const std::string signed_text = std::string(sign) + digits;
      ASSERT_EQ(Bits(ParseAmount(signed_text)), Bits(std::strtod(signed_text.c_str(), nullptr)))
          << signed_text;
    }
  };
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t whole = random() >> (random() % 64);
    if (whole >= 10000000000000000000u) whole /= 10;  // keep to 19 digits
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(whole));
    expect_nearest(text);
    const std::uint64_t scaled = random() % 10000000000000000000u;  // < 10^15 x 10^4
    const int decimals = static_cast<int>(random() % 5);
    std::uint64_t divisor = 1;
    for (int d = 0; d < decimals; ++d) divisor *= 10;
    const std::uint64_t below = scaled / 10000 * divisor + scaled % divisor;
    if (decimals == 0) {
      std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(below));
    } else {
      std::snprintf(text, sizeof text, "%llu.%0*llu",
                    static_cast<unsigned long long>(below / divisor), decimals,
                    static_cast<unsigned long long>(below % divisor));
    }
    expect_nearest(text);
  }
}

// A seeded sweep against the independent reading in the hardware's 80-bit format, over texts
// built to reach ties, the top binade, the denormals, the exponent limits and long digit runs.
TEST(ParseAmount, AgreesWithHardwareExtended) {
  if constexpr (!reference::kReferenceAvailable) {
    GTEST_SKIP() << "long double is not the 80-bit format here";
  } else {
    std::mt19937_64 random(19360227);
    auto pick = [&](std::uint64_t n) { return random() % n; };
    std::string text;
    for (int i = 0; i < 300000; ++i) {
      text.clear();
      if (pick(8) == 0) text += " \t"[pick(2)];
      if (pick(3) == 0) text += "+-"[pick(2)];
      const auto digits = pick(4) == 0 ? 19 + pick(30) : 1 + pick(19);
      const auto mark = pick(digits + 2);
      for (std::uint64_t d = 0; d < digits; ++d) {
        if (d == mark) text += '.';
        text += static_cast<char>('0' + (d == 0 && pick(4) != 0 ? 1 + pick(9) : pick(10)));
      }
      if (pick(5) != 0) {
        static constexpr int kCentres[] = {0,    0,    15,   22,   27,   300,   308,  -300,
                                           -308, -320, -324, 4900, 4932, -4932, -4950};
        const int centre = kCentres[pick(std::size(kCentres))];
        const int exponent = centre + static_cast<int>(pick(41)) - 20;
        text += pick(2) == 0 ? 'e' : 'E';
        text += std::to_string(exponent);
      }
      if (pick(6) == 0) text += "x9";

      const reference::ReferenceResult want = reference::ReferenceParseAmount(text);
      errno = 0;
      bool overflow = false;
      double got = 0;
      try {
        got = ParseAmount(text);
      } catch (const EOverflow&) {
        overflow = true;
      }
      ASSERT_EQ(overflow, want.overflow) << text;
      if (overflow) continue;
      ASSERT_EQ(Bits(got), Bits(want.value)) << text << ": got " << got << ", want " << want.value;
      ASSERT_EQ(errno, want.range_error ? ERANGE : 0) << text;
    }
  }
}

}  // namespace
}  // namespace pavik
