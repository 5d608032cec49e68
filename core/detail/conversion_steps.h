// The stages of RoundDecimals and the two conversions, one function per stage, with the
// intermediate values that core/conversion.h does not show. The functions of
// core/conversion.h are these stages chained; the tests look inside them here.
//
// RoundDecimals = DecimalScale (p = 10^count) -> ScaleToUnits (t) -> FloorUnits (f) ->
// FractionOfUnits (d) -> RoundedUnits (r) -> UnscaleUnits (r / p).
//
// Every stage that can fault throws the error of the first trapped fault it meets (invalid
// operation -> EInvalidOp, overflow -> EOverflow) and leaves nothing behind; underflow and
// inexact results are never errors. No stage touches errno.
//
// The paths, each with its domain (e is the amount's binary exponent, 2^e <= |amount| < 2^(e+1)):
// - RoundDecimals(count, value): the stages, for every count and value. One path.
// - ConvertLireToEuro(lire), two paths:
//   1. the fast path, LireToEuroCents in core/detail/conversion_fast.h and r / 100 from
//      HundredthOf in core/conversion.cpp, for 2^-1000 <= |lire| < 2^53:
//      below 2^-7 lire the result is +0 (|t| < 2^-10, q a normal double); from 2^-7, r comes
//      from the high word of the significand times 100 x 2^110 / EuroRate (HalfUpNearProduct)
//      except where t may lie within 12 x 2^-(56 - e) of a tie;
//   2. the stages, ConvertLireToEuroSteps, for everything else: zeros, |lire| below 2^-1000,
//      from 2^53 up, infinities, NaNs, and the amounts near a tie that path 1 gives back.
// - ConvertEuroToLire(euro), two paths:
//   1. the fast path, EuroToLireUnits in core/detail/conversion_fast.h, for 2^-22 <= |euro|
//      < 2^38: r
//      from the high word of the significand times EuroRate's (HalfUpNearProduct), except where
//      v may lie within 12 x 2^-(41 - e) of a tie;
//   2. the stages, ConvertEuroToLireSteps, for everything else: zeros, |euro| below 2^-22,
//      from 2^38 up (every amount that overflows among them), infinities, NaNs, and the amounts
//      near a tie.
// No fast path meets a fault: every fault is raised by the stage that meets it.
// The batch's writers WriteLireToEuroText (core/euro_text.cpp) and
// LireTextLayout::WriteEuroToLire (core/lire_text.cpp) take the same two paths: the fast
// path's r written as text without its double, and the stages where it declines.
//
// Where a rounding rule is written twice (the tests hold each pair against each other on
// every case class: tests/core/conversion_test.cpp, Shortcuts):
// - the half-up rule: FloorUnits, FractionOfUnits and RoundedUnits here, and
//   HalfUpNearProduct in core/detail/conversion_fast.h;
// - r / 100 rounded to 64 bits and then stored: UnscaleUnits with the store, and HundredthOf;
// - the roundings of q, t and v (LireToEuroQuotient, ScaleToUnits, EuroToLireProduct) are not
//   written again: the fast paths rest on their error bound (t within 2^-51.99 of the exact
//   value, v within 2^-52.99) through kTieWindow, which a change to them must revisit.
// Beneath the stages, the extended arithmetic has inline paths for normal operands
// (core/extended.h) beside the general ones (core/extended.cpp), and DivideByFixed
// (core/detail/amount_division.h) beside Div; their tests hold each against the other and
// against the x87 itself.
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
// in HalfUpNearProduct (core/detail/conversion_fast.h), which both conversions' fast paths use: a
// change to the rule is a change to both.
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
// (This rounding, and ScaleToUnits', bound how far t lies from the exact value: kTieWindow.)
double LireToEuroQuotient(double lire);
// v = euro x EuroRate, stored as a double. Throws EOverflow when v passes the double range,
// EInvalidOp for a signalling NaN. (Its roundings bound how far v lies from the exact
// product: kTieWindow.)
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
// within 12 x 2^-point of a tie (point = 56 - e for lire to euro, 41 - e for euro to lire, e
// the amount's binary exponent). ConvertLireToEuro and ConvertEuroToLire are these, and the
// stages where they give nothing.
std::optional<double> ConvertLireToEuroFast(double lire);
std::optional<double> ConvertEuroToLireFast(double euro);

}  // namespace pavik::detail
