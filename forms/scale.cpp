/*
 * Scales pixels in 64 bits, so the product cannot overflow an int.
 */
#include "forms/scale.h"

#include <cstdint>

namespace pavik {

int TextHeightScale::Apply(int pixels) const {
  if (IsIdentity()) return pixels;
  const std::int64_t product = std::int64_t{pixels} * actual;
  const std::int64_t half = design / 2;
  // Half the design height, added or subtracted before dividing, rounds halves away from zero: 5 x
  // 15 = 75, (75 + 6) / 13 = 6.
  const std::int64_t quotient =
      product >= 0 ? (product + half) / design : (product - half) / design;
  return static_cast<int>(quotient);
}

LayoutRect TextHeightScale::Apply(const LayoutRect& rect) const {
  return {Apply(rect.left), Apply(rect.top), Apply(rect.width), Apply(rect.height)};
}

}  // namespace pavik
