// ParseAmount's way through its stages, inline: ParseAmount itself is built on it, and so is a
// caller that reads many amounts in a loop (pavik-convert's lines), which then pays no call for
// the common path. Only the general stages stay out of line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/detail/scale_amount.h"
#include "core/detail/scan_amount.h"

namespace pavik::detail {

// The general stages ScaleAmount and NarrowAmount for a Digits scan, given the scan's fields one
// by one (so that the scan goes to memory only on this way), with a range error put into errno.
double ScaleAndNarrow(bool negative, std::uint64_t significand, std::int32_t digit_count,
                      std::int32_t point, std::int32_t exponent);

// Two paths after the one scan: ScaleSmall for the scales whose scaling is exact or one
// division by a small power of ten and whose value needs no range rule (nearly every amount
// people type), and the general stages ScaleAmount and NarrowAmount for everything else. The
// scaling and narrowing rules live in the stages; ScaleSmall names what it takes of them.
[[gnu::always_inline]] inline double ReadScanned(ScannedAmount scanned) {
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

// ParseAmount(text, read) (core/parse_amount.h), inline.
[[gnu::always_inline]] inline double ReadAmount(std::string_view text, std::size_t& read) {
  const ScannedAmount scanned = ScanAmount(text);
  read = static_cast<std::size_t>(scanned.stop - text.data());
  return ReadScanned(scanned);
}

}  // namespace pavik::detail
