// Rounding and the two conversions at the fixed rate.
//
// The conversions divide or multiply by EuroRate in 64-bit-significand arithmetic, store the
// result as a double and round it half up (toward +infinity on ties) with RoundDecimals. A
// fault ends the operation at the step that met it, as EOverflow or EInvalidOp.
//
// Each step is one function in core/detail/conversion_steps.h, which also lists every path
// of these functions with its domain, and every place where a rounding rule is written twice.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace pavik {

// Lire to one euro: the double nearest to 1936.27 (0x409E41147AE147AE), a hair below it.
inline constexpr double EuroRate = 1936.27;

// The value rounded half up to `count` decimals, returned unrounded to double: t = 10^count x
// value stored as a double, r = floor(t), plus one when t - floor(t) >= 0.5, then r / 10^count
// in extended. 10^count is exact for counts 0..27; a negative count rounds to tens, hundreds,
// ... through the rounded reciprocal of 10^-count. Throws EInvalidOp for an infinite or NaN
// value, EOverflow when value * 10^count passes the double range or 10^|count| the extended
// range (|count| > 4932).
Extended RoundDecimals(std::int32_t count, double value);

// Lire to euro, rounded half up to cents. Throws EInvalidOp for an infinite or NaN amount.
double ConvertLireToEuro(double lire);

// Euro to lire, rounded half up to whole lire. Throws EOverflow when the product with EuroRate
// passes the double range (|euro| >= 9.284310219454498e304), EInvalidOp for an infinite or NaN
// amount.
double ConvertEuroToLire(double euro);

}  // namespace pavik
