// Amount entry and the two conversions at the fixed rate.
//
// ParseAmount reads an amount text by the converter's own grammar: leading white space, an
// optional sign, "INF"/"NAN" only after a sign, decimal digits with at most one "." (always
// ".", whatever the regional settings say), an optional exponent; everything after the number
// is ignored and a text without a number gives a zero with the sign read. At most 19
// significant digits are kept (the rest truncated); the value is scaled by a power of ten in
// 64-bit-significand arithmetic and then narrowed to a double, by truncation in the top binade
// and to zero below the smallest denormal. A range error sets errno to ERANGE and nothing else.
//
// The conversions divide or multiply by EuroRate in 64-bit-significand arithmetic, store the
// result as a double and round it half up (toward +infinity on ties) with RoundDecimals. A
// fault ends the operation at the step that met it, as EOverflow or EInvalidOp.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/extended.h"

namespace pavik {

// Lire to one euro: the double nearest to 1936.27 (0x409E41147AE147AE), a hair below it.
inline constexpr double EuroRate = 1936.27;

// Throws EOverflow when the scaled value passes the extended range (such as "2e4932").
// Never reads outside `text`; any bytes, NUL and 0x80..0xFF included, are accepted.
double ParseAmount(std::string_view text);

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
