#include "core/parse_amount.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/detail/amount_division.h"
#include "core/detail/assert.h"
#include "core/detail/scale_amount.h"
#include "core/detail/scan_amount.h"

namespace pavik {
namespace amount_steps {
namespace {

using amount_division::DivideByFixed;
using amount_division::kPow10Divisors;

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

// The first fast path of ParseAmount, before any scan: the value of a plain decimal, or
// nothing for any other text.
std::optional<double> ParsePlainDecimal(std::string_view text) {
  // The commonest texts are plain decimals: an optional sign, a non-zero digit, at most 19
  // digits with at most one mark among them, and nothing after them that could continue the
  // number. Then all digits are significant, M is all of them and k is minus the count after
  // the mark; rounding to nearest is symmetric, so the sign goes on last.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  if (p != end && (*p == '-' || *p == '+')) ++p;
  if (p != end && DigitValue(*p) - 1 < 9) {
    const char* const first = p;
    std::uint64_t m = 0;
    const char* const whole_end = end - p > 19 ? p + 19 : end;
    for (unsigned digit; p != whole_end && (digit = DigitValue(*p)) <= 9; ++p) m = m * 10 + digit;
    std::size_t decimals = 0;
    if (p != end && *p == '.') {
      const char* const point = ++p;
      const auto room = static_cast<std::ptrdiff_t>(19 - (point - 1 - first));
      const char* const fraction_end = end - p > room ? p + room : end;
      for (unsigned digit; p != fraction_end && (digit = DigitValue(*p)) <= 9; ++p) {
        m = m * 10 + digit;
      }
      decimals = static_cast<std::size_t>(p - point);
    }
    const bool continues = p != end && (DigitValue(*p) <= 9 || *p == '.' || *p == 'e' || *p == 'E');
    if (!continues) {
      FpFlags flags;
      double magnitude;
      if (decimals == 0) {
        magnitude = m < kTwoTo53 ? static_cast<double>(m)
                                 : ToDouble(ExtendedFromUint64(m), Rounding::Nearest, flags);
      } else {
        // M / 10^decimals lies between 10^-19 and 2^64: no range rule applies.
        PAVIK_ASSERT(decimals <= 19);
        magnitude =
            ToDouble(DivideByFixed(ExtendedFromUint64(m), kPow10Divisors.divisor[decimals], flags),
                     Rounding::Nearest, flags);
      }
      return *begin == '-' ? -magnitude : magnitude;
    }
  }
  return std::nullopt;
}

}  // namespace
}  // namespace amount_steps

double ParseAmount(std::string_view text) {
  using namespace amount_steps;
  if (const std::optional<double> plain = ParsePlainDecimal(text)) return *plain;

  const ScannedAmount scanned = ScanAmount(text);
  switch (scanned.form) {
    case AmountForm::NoNumber:
    case AmountForm::Zeros:
      return SignedZero(scanned.negative);
    case AmountForm::Infinity:
      return SignedInfinity(scanned.negative);
    case AmountForm::NaN:
      return SignedQuietNaN(scanned.negative);
    case AmountForm::Digits:
      break;
  }

  if (const std::optional<double> small = ScaleSmall(scanned)) return *small;

  const ScaledAmount scaled = ScaleAmount(scanned);
  const NarrowedAmount narrowed = NarrowAmount(scaled.value);
  if (scaled.range_error || narrowed.range_error) errno = ERANGE;
  return narrowed.value;
}

}  // namespace pavik
