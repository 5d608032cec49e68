// The stages of ParseAmount, RoundDecimals and the two conversions, one function per stage,
// with the intermediate values that core/amount.h does not show. The functions of
// core/amount.h are these stages chained; the tests and the fuzz target look inside them here.
//
// ParseAmount = ScanAmount (text -> sign, M, D, P, E) -> ScaleAmount (M x 10^k rounded to a
// 64-bit significand, k = E + P - min(D, 19)) -> NarrowAmount (the range rules to double).
// RoundDecimals = DecimalScale (p = 10^count) -> ScaleToUnits (t) -> FloorUnits (f) ->
// FractionOfUnits (d) -> RoundedUnits (r) -> UnscaleUnits (r / p); RoundDecimalsFast gives the
// same bits with the exact middle stages fused.
//
// Every stage that can fault throws the error of the first trapped fault it meets (invalid
// operation -> EInvalidOp, overflow -> EOverflow) and leaves nothing behind; underflow and
// inexact results are never errors. No stage touches errno: ParseAmount alone records a range
// error there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/extended.h"

namespace pavik::amount_steps {

// A number is read from at most this many characters, counted after the leading white space.
inline constexpr std::size_t kMaxExamined = 32767;
// M keeps this many significant digits: 10^19 - 1 < 2^64 always fits.
inline constexpr std::int32_t kMaxSignificantDigits = 19;
// An exponent E beyond +-4932 puts any value out of the extended range (the largest finite
// extended is about 1.19e4932), and so does a scale k beyond it: 10^|k| is then infinite.
inline constexpr std::int32_t kMaxExponent = 4932;
// Exponent digits stop accumulating once E passes this; any such E is out of range anyway.
inline constexpr std::int32_t kExponentHold = 100000;

enum class AmountForm : std::uint8_t {
  NoNumber,  // no digit, or a broken "INF"/"NAN" word: a zero with the sign read
  Zeros,     // digits, none of them significant: a zero with the sign read, whatever E is
  Digits,    // M x 10^k with M >= 1
  Infinity,  // "+INF" or "-INF"
  NaN,       // "+NAN" or "-NAN"
};

struct ScannedAmount {
  AmountForm form = AmountForm::NoNumber;
  bool negative = false;          // a "-" was read; it signs zeros, infinities and NaNs too
  std::uint64_t significand = 0;  // M: the first 19 significant digits, the rest dropped
  std::int32_t digit_count = 0;   // D: every significant digit, the dropped ones included
  std::int32_t point = 0;         // P: significant digits before the mark, or minus the zeros
                                  // between the mark and the first significant digit
  std::int32_t exponent = 0;      // E; its magnitude stops growing past kExponentHold

  // k, for |E| <= kMaxExponent (the only case where it is used).
  constexpr std::int32_t Scale() const {
    return exponent + point -
           (digit_count < kMaxSignificantDigits ? digit_count : kMaxSignificantDigits);
  }
};

// Reads the text by the amount grammar. Never fails and never reads outside `text`.
ScannedAmount ScanAmount(std::string_view text);

// 10^magnitude as the scaling builds it, for magnitude <= kMaxExponent: 10^(magnitude mod 8)
// times 10^8, 10^16, ..., 10^4096 for each set bit from bit 3 up, in that order, each product
// rounded to 64 bits. Exact up to 10^27.
Extended ScalePower(std::uint32_t magnitude);

struct ScaledAmount {
  Extended value;            // with the sign read
  bool range_error = false;  // |E| passed kMaxExponent: value is +-largest finite or +-0
};

// For a Digits scan: M x 10^k (k > 0) or M / 10^|k| (k < 0), rounded once to 64 bits; an
// infinite power (|k| > kMaxExponent) gives infinity or zero quietly. Throws EOverflow when
// the product passes the extended range.
ScaledAmount ScaleAmount(const ScannedAmount& scanned);

struct NarrowedAmount {
  double value = 0;
  bool range_error = false;  // the magnitude was 2^1024 or more, or non-zero below 2^-1074
};

// The range rules from extended to double: infinities, NaNs and zeros pass; 2^1024 or more
// gives infinity; the top binade [2^1023, 2^1024) is truncated toward zero; non-zero below
// 2^-1074 gives zero; everything else is rounded to nearest, ties to even. Never fails.
NarrowedAmount NarrowAmount(Extended value);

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
double RoundedUnits(double d, Extended f);
// r / p in extended.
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

// What RoundDecimals computes: RoundDecimalsSteps(count, value).result, and the same fault at
// the same stage, but with the exact stages from the floor to r done on the bits of a finite
// t, and the division by 100 through a precomputed reciprocal.
Extended RoundDecimalsFast(std::int32_t count, double value);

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

}  // namespace pavik::amount_steps
