#include "core/decimal_digits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/detail/assert.h"
#include "core/detail/formed_digits.h"
#include "core/detail/powers_of_ten.h"
#include "core/extended.h"

namespace pavik {
namespace {

using detail::ClampPrecision;
using detail::kDigitPairs;
using detail::kFormedDigits;
using detail::kPow10By32;
using detail::kPow10By512;
using detail::kPow10Small;

constexpr std::uint32_t kPow10U32[9] = {1,      10,      100,      1000,     10000,
                                        100000, 1000000, 10000000, 100000000};

// Writes `value` (below 10^(2 * pairs)) as exactly 2 * pairs digits, leading zeros included.
void WritePairs(char* out, std::uint32_t value, int pairs) {
  PAVIK_ASSERT(pairs >= 1 && pairs <= 4 && value < kPow10U32[2 * pairs]);
  for (int i = pairs - 1; i >= 0; --i) {
    const std::uint32_t pair = value % 100;
    value /= 100;
    std::memcpy(out + 2 * i, kDigitPairs + 2 * pair, 2);
  }
}

// s below 10^18 as exactly 18 digits: two halves of nine, each an odd digit and four pairs.
void WriteEighteenDigits(char* out, std::uint64_t s) {
  PAVIK_ASSERT(s < 1000000000000000000u);
  const auto high = static_cast<std::uint32_t>(s / 1000000000u);
  const auto low = static_cast<std::uint32_t>(s % 1000000000u);
  out[0] = static_cast<char>('0' + high / 100000000u);
  WritePairs(out + 1, high % 100000000u, 4);
  out[9] = static_cast<char>('0' + low / 100000000u);
  WritePairs(out + 10, low % 100000000u, 4);
}

int StripTrailingZeros(const char* digits, int length) {
  while (length > 0 && digits[length - 1] == '0') --length;
  return length;
}

// The decimal exponent estimate: floor(e * 19728 / 65536) + 1. The shift of a negative
// product is arithmetic (C++20), which is the division rounded towards minus infinity.
constexpr int EstimateIntegerDigits(int binary_exponent) {
  return ((binary_exponent * 19728) >> 16) + 1;
}
static_assert(EstimateIntegerDigits(0) == 1);    // 1 <= v < 2
static_assert(EstimateIntegerDigits(-1) == 0);   // 0.5 <= v < 1
static_assert(EstimateIntegerDigits(59) == 18);  // 2^59 is about 5.8e17
static_assert(EstimateIntegerDigits(-1074) == -323);

// |v| x 10^scale, the power applied as up to three rounded factors, in the fixed order
// 10^(k mod 32), 10^(32 ((k div 32) mod 16)), 10^(512 (k div 512)), a factor of 1 skipped.
// For k <= 27 the one factor is exact, so the only rounding is the product's.
Extended ScaleByPowerOfTen(Extended magnitude, int scale) {
  FpFlags ignored;  // the operands are finite and far from the extended range's ends
  const bool multiply = scale > 0;
  const unsigned k = static_cast<unsigned>(multiply ? scale : -scale);
  const Extended* factors[3] = {
      k % 32 != 0 ? &kPow10Small[k % 32] : nullptr,
      (k / 32) % 16 != 0 ? &kPow10By32[(k / 32) % 16] : nullptr,
      k / 512 != 0 ? &kPow10By512[k / 512] : nullptr,
  };
  for (const Extended* factor : factors) {
    if (factor == nullptr) continue;
    magnitude = multiply ? Mul(magnitude, *factor, ignored) : Div(magnitude, *factor, ignored);
  }
  return magnitude;
}

}  // namespace

DecimalDigits ToDecimalDigits(double value, int precision, std::optional<int> decimals) {
  DecimalDigits result;
  // Zeros, infinities and NaNs carry no digits.
  if (value == 0) return result;
  if (std::isnan(value)) {
    result.PointPosition = DecimalDigits::kNaN;
    return result;
  }
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    result.PointPosition = DecimalDigits::kInfinity;
    result.IsNegative = negative;
    return result;
  }

  // 18 significant digits of |v| as the integer s in [10^17, 10^18), or below 10^17 when the
  // estimate came out one too high (the binades 2^-877 and 2^-681 reach below 10^-264 and
  // 10^-205): that s keeps its leading zero as the first digit. An estimate one too low
  // gives s from 10^18 up, which one more division by ten brings back.
  const Extended magnitude = Abs(ExtendedFromDouble(value));
  int point = EstimateIntegerDigits(Exponent(magnitude));
  FpFlags ignored;
  Extended scaled = RoundToIntegral(ScaleByPowerOfTen(magnitude, kFormedDigits - point),
                                    Rounding::Nearest, ignored);
  if (Compare(scaled, kPow10Small[kFormedDigits], ignored) != Ordering::Less) {
    scaled = RoundToIntegral(Div(scaled, kPow10Small[1], ignored), Rounding::Nearest, ignored);
    ++point;
  }

  char* digits = result.digits.data();
  WriteEighteenDigits(digits, ToUint64(scaled));

  // The count of digits to keep, taken wide so that no decimals limit can overflow it.
  // Fewer than none leaves zero, which is never negative.
  const int kept_precision = ClampPrecision(precision);
  long long keep =
      decimals.has_value() ? static_cast<long long>(point) + *decimals : kept_precision;
  if (keep < 0) {
    result.digits = {};
    return result;
  }
  if (keep > kept_precision) keep = kept_precision;
  const int n = static_cast<int>(keep);

  // Second rounding, half away from zero: only the first dropped digit is looked at, so a
  // 5 there always rounds the magnitude up, whatever follows it in the 18 digits.
  int length;
  if (n >= kFormedDigits) {
    length = StripTrailingZeros(digits, kFormedDigits);
  } else if (digits[n] >= '5') {
    int last = n - 1;
    while (last >= 0 && digits[last] == '9') --last;
    if (last < 0) {
      digits[0] = '1';
      length = 1;
      ++point;
    } else {
      ++digits[last];
      length = last + 1;
    }
  } else {
    length = StripTrailingZeros(digits, n);
  }
  // The record holds only DigitText; what lies past it is cleared so that equal results
  // compare equal byte for byte. A value rounded down to no digits is a zero, whose
  // PointPosition is 0 whatever the cut's place was; only its sign tells it apart.
  std::memset(digits + length, 0, static_cast<std::size_t>(kFormedDigits - length));
  if (length == 0) point = 0;

  result.length = static_cast<std::uint8_t>(length);
  result.PointPosition = static_cast<std::int16_t>(point);
  result.IsNegative = negative;
  return result;
}

}  // namespace pavik
