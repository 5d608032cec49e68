// The digit generation against the same steps done by the x87 itself: the hardware's 80-bit
// long double at 64-bit precision, rounding to nearest, with powers of ten read by strtold
// (correctly rounded) rather than taken from the core's tables. Only where long double is the
// x87 format (x86-64 and 32-bit x86); skipped elsewhere. PAVIK_TEST_SCALE=reduced draws a
// tenth of the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/decimal_digits.h"
#include "core/euro_text.h"
#include "core/lire_text.h"
#include "core/regional_settings.h"
#include "fuzz/decimal_digits_reference.h"
#include "tests/core/test_scale.h"

namespace pavik {
namespace {

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

using Record = reference::DigitRecord;
using HardwareSteps = reference::HardwareDigitSteps;

Record FromCore(const DecimalDigits& d) {
  return {std::string(d.DigitText()), d.PointPosition, d.IsNegative};
}

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

struct Random {
  std::uint64_t state;
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
};

// Doubles drawn from several families, each aimed at a different difficulty.
double Draw(Random& random) {
  const std::uint64_t bits = random.Next();
  const std::uint64_t sign = bits & 0x8000000000000000u;
  switch (random.Below(8)) {
    case 0:  // any bit pattern: every magnitude, NaNs and infinities now and then
    case 1:
      return FromBits(bits);
    case 2:  // subnormals
      return FromBits(sign | (bits & 0x000FFFFFFFFFFFFFu));
    case 3: {  // a few units in the last place around a power of ten
      const double power = std::pow(10.0, random.Below(631) - 323);
      const auto power_bits = std::bit_cast<std::uint64_t>(power);
      return FromBits(sign | (power_bits + static_cast<std::uint64_t>(random.Below(9)) - 4u));
    }
    case 4: {  // short decimals: the 18-digit form and the cut meet 5s and 9s
      const std::uint64_t digits = random.Next() % 100000000000000000u;
      const int shift = random.Below(60) - 30;
      const double value = static_cast<double>(digits) * std::pow(10.0, shift);
      return sign != 0 ? -value : value;
    }
    case 5: {  // whole numbers, the lire text's every case
      const double value = static_cast<double>(random.Next() >> random.Below(64));
      return sign != 0 ? -value : value;
    }
    case 6: {  // the binades where the estimate of the digit count comes out one too high
      const std::uint64_t exponent = random.Below(2) == 0 ? 1023u - 877u : 1023u - 681u;
      return FromBits(sign | (exponent << 52) | (bits & 0x000FFFFFFFFFFFFFu));
    }
    default: {  // amounts of cents, the euro text's every case
      const double value = static_cast<double>(random.Next() % 100000000000000000u) / 100.0;
      return sign != 0 ? -value : value;
    }
  }
}

class DecimalDigitsHardware : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::fegetround();
    ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
  }
  void TearDown() override { std::fesetround(saved_); }

  int saved_ = FE_TONEAREST;
  HardwareSteps hardware_;
};

TEST_F(DecimalDigitsHardware, AMillionDoublesAtRandomPrecisionsAndDecimals) {
  Random random{20240601};
  int mismatches = 0;
  for (int i = 0; i < test::Scaled(1000000) && mismatches < 10; ++i) {
    const double value = Draw(random);
    const int precision = 2 + random.Below(17);
    const std::optional<int> decimals =
        random.Below(2) == 0 ? std::nullopt : std::optional<int>(random.Below(24));
    const Record expected = hardware_.Digits(value, precision, decimals);
    const Record actual = FromCore(ToDecimalDigits(value, precision, decimals));
    if (actual != expected) {
      ++mismatches;
      ADD_FAILURE() << std::hexfloat << value << " precision " << precision << " decimals "
                    << (decimals ? std::to_string(*decimals) : "none") << ": core " << actual
                    << ", hardware " << expected;
    }
  }
}

// The two callers' own arguments: precision 15 without a limit for the euro text, 18 with
// 0 decimals for the lire text.
TEST_F(DecimalDigitsHardware, TheTextsOwnArguments) {
  Random random{7};
  for (int i = 0; i < test::Scaled(300000); ++i) {
    const double value = Draw(random);
    ASSERT_EQ(FromCore(ToDecimalDigits(value, 15, std::nullopt)),
              hardware_.Digits(value, 15, std::nullopt))
        << std::hexfloat << value;
    ASSERT_EQ(FromCore(ToDecimalDigits(value, 18, 0)), hardware_.Digits(value, 18, 0))
        << std::hexfloat << value;
  }
}

// The euro text takes a shortcut for doubles within half an ulp of a whole number of cents.
// Its text must be the x87 steps' digits in the general layout at precision 15.
TEST_F(DecimalDigitsHardware, EuroTextMatchesTheSteps) {
  auto general_text = [](const Record& r) {
    if (r.point == 32767) return std::string("INF");
    if (r.point == -32768) return std::string("NAN");
    std::string text = r.negative ? "-" : "";
    const int k = static_cast<int>(r.digits.size());
    if (r.point > 15 || r.point < -3) {
      text += r.digits.substr(0, 1);
      if (k > 1) text += "." + r.digits.substr(1);
      text += "E" + std::to_string(r.point - 1);
    } else if (r.point >= 1) {
      std::string integer = r.digits.substr(0, static_cast<std::size_t>(std::min(k, r.point)));
      integer.resize(static_cast<std::size_t>(r.point), '0');
      text += integer;
      if (k > r.point) text += "." + r.digits.substr(static_cast<std::size_t>(r.point));
    } else {
      text += "0";
      if (k > 0) text += "." + std::string(static_cast<std::size_t>(-r.point), '0') + r.digits;
    }
    return text;
  };
  TRegionalSettings settings;
  settings.DecimalMark = '.';
  Random random{2002};
  for (int i = 0; i < test::Scaled(300000); ++i) {
    double value;
    if (random.Below(2) == 0) {
      value = Draw(random);
    } else {  // whole cents of 1 to 16 digits and their next neighbours
      const std::uint64_t cents = random.Next() % 10000000000000000u >> random.Below(50);
      value = static_cast<double>(cents) / 100.0;
      const int step = random.Below(3) - 1;
      if (step != 0) value = std::nextafter(value, step * HUGE_VAL);
      if (random.Below(2) == 0) value = -value;
    }
    ASSERT_EQ(FormatEuroText(value, settings),
              general_text(hardware_.Digits(value, 15, std::nullopt)))
        << std::hexfloat << value;
  }
}

// The lire text takes a shortcut for whole amounts below 10^18. Its number text must be the
// one the digit generation's steps give: the layout "*" alone shows the number text bare.
TEST_F(DecimalDigitsHardware, LireShortcutMatchesTheSteps) {
  TRegionalSettings bare;
  bare.CurrencyPattern = 1;     // "*$" with an empty symbol
  bare.NegCurrencyPattern = 5;  // "-*$"
  bare.GroupMark = ',';
  bare.DecimalMark = '.';
  auto money_text = [](const Record& r) {
    std::string number;
    if (r.point <= 0) {
      number = "0";
    } else {
      for (int i = 0; i < r.point; ++i) {
        if (i > 0 && (r.point - i) % 3 == 0) number += ',';
        number +=
            i < static_cast<int>(r.digits.size()) ? r.digits[static_cast<std::size_t>(i)] : '0';
      }
    }
    return (r.negative ? "-" : "") + number;
  };
  Random random{99};
  for (int i = 0; i < test::Scaled(300000); ++i) {
    double value = static_cast<double>(random.Next() >> random.Below(64));
    if (random.Below(2) == 0) value = -value;
    if (random.Below(16) == 0) value += 0.5;  // now and then off the shortcut
    const Record r = hardware_.Digits(value, 18, 0);
    if (r.point > 18) continue;  // the scientific form is the general layout's
    ASSERT_EQ(FormatLireText(value, bare), money_text(r)) << std::hexfloat << value;
  }
}

#else

TEST(DecimalDigitsHardware, NeedsTheX87) {
  GTEST_SKIP() << "the reference is the x87's 80-bit long double, and this processor has no x87";
}

#endif

}  // namespace
}  // namespace pavik
