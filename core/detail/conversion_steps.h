// The stages of RoundDecimals and the two conversions, one function per stage, with the
// intermediate values that core/conversion.h does not show. The functions of
// core/conversion.h are these stages chained; the tests look inside them here.
//
// RoundDecimals = DecimalScale (p = 10^count) -> ScaleToUnits (t) -> FloorUnits (f) ->
// FractionOfUnits (d) -> RoundedUnits (r) -> UnscaleUnits (r / p). RoundDecimals is these
// stages; the two conversions have one fast path each, in core/conversion.cpp, that gives the
// stages' bits where nothing can fault.
//
// Every stage that can fault throws the error of the first trapped fault it meets (invalid
// operation -> EInvalidOp, overflow -> EOverflow) and leaves nothing behind; underflow and
// inexact results are never errors. No stage touches errno.
#pragma once

#include <cstdint>
#include <optional>

#include "core/extended.h"

namespace pavik::detail {

// RoundDecimals, stage by stage.

// p = 10^count: exact for 0..27 (squaring and multiplying in extended); a negative count gives
// the rounded reciprocal of 10^-count. Throws EOverflow when 10^|count| passes the extended
// range (|count| > 4932).
Extended DecimalScale(std::int32_t count);
// t = p x value, stored as a double. Throws EOverflow when t passes the double range and
// EInvalidOp for a signalling NaN. Infinities and quiet NaNs pass.
double ScaleToUnits(Extended p, double value);
// f = floor(t), exact; infinities and NaNs pass unchanged. Never faults for a quiet NaN.
Extended FloorUnits(double t);
// d = t - f, exact in extended and stored as a double: 0 <= d < 1 for finite t. Throws
// EInvalidOp for an infinite t (infinity minus infinity).
double FractionOfUnits(double t, Extended f);
// r = f + 1 when d >= 0.5, else f, stored as a double. Throws EInvalidOp when d is a NaN (the
// comparison with 0.5 is unordered).
// The half-up rule of these three stages is written once more, on the high word of a product,
// in HalfUpNearProduct (core/conversion.cpp), which both conversions' fast paths use: a change
// to the rule is a change to both.
double RoundedUnits(double d, Extended f);
// r / p in extended. For p = 100 and its store to double, HundredthOf (core/conversion.cpp)
// writes the same rounding once more, for the fast path of lire to euro.
Extended UnscaleUnits(double r, Extended p);

struct RoundingSteps {
  double t = 0;
  Extended f;
  double d = 0;
  double r = 0;
  Extended result;  // what RoundDecimals returns
};

// All stages of RoundDecimals(count, value); throws as the first stage that faults.
RoundingSteps RoundDecimalsSteps(std::int32_t count, double value);

// q = lire / EuroRate, stored as a double. Throws EInvalidOp for a signalling NaN only.
double LireToEuroQuotient(double lire);
// v = euro x EuroRate, stored as a double. Throws EOverflow when v passes the double range,
// EInvalidOp for a signalling NaN.
double EuroToLireProduct(double euro);

struct LireToEuroSteps {
  double q = 0;
  RoundingSteps rounding;  // RoundDecimals(2, q)
  double euro = 0;         // what ConvertLireToEuro returns
};
LireToEuroSteps ConvertLireToEuroSteps(double lire);

struct EuroToLireSteps {
  double v = 0;
  RoundingSteps rounding;  // RoundDecimals(0, v)
  double lire = 0;         // what ConvertEuroToLire returns
};
EuroToLireSteps ConvertEuroToLireSteps(double euro);

// The conversions' fast paths alone: the result, or nothing outside their domain (lire
// magnitudes 2^-1000 to below 2^53, euro magnitudes 2^-22 to below 2^38) and where t lies
// within 8 x 2^-point of a tie (point = 56 - e for lire to euro, 41 - e for euro to lire, e
// the amount's binary exponent). ConvertLireToEuro and ConvertEuroToLire are these, and the
// stages where they give nothing.
std::optional<double> ConvertLireToEuroFast(double lire);
std::optional<double> ConvertEuroToLireFast(double euro);

}  // namespace pavik::detail
