#include "core/parse_amount.h"

#include <cerrno>
#include <cstdint>
#include <optional>

#include "core/detail/scale_amount.h"
#include "core/detail/scan_amount.h"

namespace pavik {

namespace {

// The general stages for a Digits scan, out of line and given the scan's fields one by one:
// the scan goes to memory only on this way, and the common path keeps it in registers.
[[gnu::noinline]] double ScaleAndNarrow(bool negative, std::uint64_t significand,
                                        std::int32_t digit_count, std::int32_t point,
                                        std::int32_t exponent) {
  using namespace detail;
  ScannedAmount scanned;
  scanned.form = AmountForm::Digits;
  scanned.negative = negative;
  scanned.significand = significand;
  scanned.digit_count = digit_count;
  scanned.point = point;
  scanned.exponent = exponent;
  const ScaledAmount scaled = ScaleAmount(scanned);
  const NarrowedAmount narrowed = NarrowAmount(scaled.value);
  if (scaled.range_error || narrowed.range_error) errno = ERANGE;
  return narrowed.value;
}

}  // namespace

// Two paths after the one scan: ScaleSmall for the scales whose scaling is exact or one
// division by a small power of ten and whose value needs no range rule (nearly every amount
// people type), and the general stages ScaleAmount and NarrowAmount for everything else. The
// scaling and narrowing rules live in the stages; ScaleSmall names what it takes of them.
double ParseAmount(std::string_view text) {
  using namespace detail;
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
  return ScaleAndNarrow(scanned.negative, scanned.significand, scanned.digit_count, scanned.point,
                        scanned.exponent);
}

}  // namespace pavik
