#include "core/parse_amount.h"

#include <cerrno>
#include <optional>

#include "core/detail/scale_amount.h"
#include "core/detail/scan_amount.h"

namespace pavik {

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

  const ScaledAmount scaled = ScaleAmount(scanned);
  const NarrowedAmount narrowed = NarrowAmount(scaled.value);
  if (scaled.range_error || narrowed.range_error) errno = ERANGE;
  return narrowed.value;
}

}  // namespace pavik
