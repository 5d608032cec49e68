/*
 * ParseAmount's two overloads hand the text to the detail reading stages: the first scans it and
 * then reads the scanned amount, the second reads it while counting the bytes taken.
 * ScaleAndNarrow builds a digits-form scanned amount from its parts, scales it by its power of ten
 * and narrows the result to a double.
 */
#include "core/parse_amount.h"

#include <cerrno>
#include <cstdint>

#include "core/detail/amount_reading.h"
#include "core/detail/scale_amount.h"
#include "core/detail/scan_amount.h"

namespace pavik {

namespace detail {

[[gnu::noinline]] double ScaleAndNarrow(bool negative, std::uint64_t significand,
                                        std::int32_t digit_count, std::int32_t point,
                                        std::int32_t exponent) {
  ScannedAmount scanned;
  scanned.form = AmountForm::Digits;
  scanned.negative = negative;
  scanned.significand = significand;
  scanned.digit_count = digit_count;
  scanned.point = point;
  scanned.exponent = exponent;
  const ScaledAmount scaled = ScaleAmount(scanned);
  const NarrowedAmount narrowed = NarrowAmount(scaled.value);
  // errno is only ever set here, never cleared, and a range error in either stage sets it.
  if (scaled.range_error || narrowed.range_error) errno = ERANGE;
  return narrowed.value;
}

}  // namespace detail

double ParseAmount(std::string_view text) { return detail::ReadScanned(detail::ScanAmount(text)); }

double ParseAmount(std::string_view text, std::size_t& read) {
  return detail::ReadAmount(text, read);
}

}  // namespace pavik
