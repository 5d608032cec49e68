// Portable arithmetic in the 80-bit extended format (IEEE 754 double-extended as the x87 holds
// it): sign, 15-bit exponent with bias 16383, 64-bit significand with an explicit integer bit.
//
// Every operation rounds its exact result once to a 64-bit significand, in the rounding
// direction it is given (to nearest with ties to even unless stated), with gradual underflow
// into the extended denormals, exactly as the x87 does at 64-bit precision with all exceptions
// masked. Faults are not traps: each operation ORs what happened into an FpFlags value, and the
// caller decides which flag is an error. The results are the same bits on every host: nothing
// here uses long double, the x87 control word or <cfenv>.
#pragma once

#include <cstdint>

namespace pavik {

// Sticky exception flags, as the x87 status word would show them after the same operations.
struct FpFlags {
  bool invalid = false;      // invalid operation: inf - inf, 0 * inf, 0 / 0, a compare or
                             // conversion that meets a NaN, any operation on a signalling NaN
  bool zero_divide = false;  // finite non-zero / zero
  bool overflow = false;     // the rounded result passed the destination's largest finite value
  bool underflow = false;    // the result was tiny and inexact
  bool inexact = false;      // the result was rounded

  FpFlags& operator|=(const FpFlags& other) {
    invalid |= other.invalid;
    zero_divide |= other.zero_divide;
    overflow |= other.overflow;
    underflow |= other.underflow;
    inexact |= other.inexact;
    return *this;
  }
  bool Any() const { return invalid || zero_divide || overflow || underflow || inexact; }
  friend bool operator==(const FpFlags&, const FpFlags&) = default;
};

enum class Rounding : std::uint8_t { Nearest, Down, Up, TowardZero };

enum class Ordering : std::uint8_t { Less, Equal, Greater, Unordered };

// An extended value in its exact memory encoding (the ten bytes of an x87 tbyte on a
// little-endian host: significand first, then sign and exponent).
struct Extended {
  std::uint64_t significand = 0;    // bit 63 is the explicit integer bit
  std::uint16_t sign_exponent = 0;  // bit 15 the sign, bits 14..0 the biased exponent

  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxBiasedExponent = 0x7FFF;  // infinity and NaN

  constexpr bool Sign() const { return (sign_exponent & 0x8000u) != 0; }
  constexpr int BiasedExponent() const { return sign_exponent & 0x7FFF; }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand == 0; }
  constexpr bool IsInfinity() const {
    return BiasedExponent() == kMaxBiasedExponent && significand == 0x8000000000000000u;
  }
  constexpr bool IsNaN() const {
    return BiasedExponent() == kMaxBiasedExponent && (significand << 1) != 0;
  }
  constexpr bool IsFinite() const { return BiasedExponent() != kMaxBiasedExponent; }

  friend constexpr bool operator==(const Extended&, const Extended&) = default;  // bitwise
};

// Exact widenings. A double NaN keeps its payload and becomes quiet (a signalling NaN sets
// invalid, as the x87's load does).
Extended ExtendedFromDouble(double value, FpFlags& flags);
Extended ExtendedFromDouble(double value);  // for values known not to be signalling NaNs
Extended ExtendedFromUint64(std::uint64_t value);
Extended ExtendedFromInt64(std::int64_t value);

// Values that the algorithms need by name.
Extended ExtendedInfinity(bool negative);
Extended ExtendedQuietNaN(bool negative);
Extended ExtendedMaxFinite(bool negative);
Extended ExtendedZero(bool negative);
Extended Negate(Extended value);  // flips the sign bit only
Extended Abs(Extended value);     // clears the sign bit only

// The four basic operations, each rounded once to 64 bits.
Extended Add(Extended a, Extended b, FpFlags& flags, Rounding rounding = Rounding::Nearest);
Extended Sub(Extended a, Extended b, FpFlags& flags, Rounding rounding = Rounding::Nearest);
Extended Mul(Extended a, Extended b, FpFlags& flags, Rounding rounding = Rounding::Nearest);
Extended Div(Extended a, Extended b, FpFlags& flags, Rounding rounding = Rounding::Nearest);

// Rounds to a whole number in the given direction (the x87 FRNDINT); infinities, NaNs and
// zeros pass unchanged, a value that rounds to zero keeps its sign.
Extended RoundToIntegral(Extended value, Rounding rounding, FpFlags& flags);

// Stores to a double (the x87 FST m64): rounded once to 53 bits in the given direction, with
// double denormals; overflow gives infinity or the largest finite double as the direction says
// and sets overflow and inexact; a NaN keeps the top bits of its payload.
double ToDouble(Extended value, Rounding rounding, FpFlags& flags);

// The x87 FCOM: a NaN operand gives Unordered and sets invalid. +0 and -0 are equal.
Ordering Compare(Extended a, Extended b, FpFlags& flags);

// The whole number a finite non-negative integral value below 2^64 holds.
std::uint64_t ToUint64(Extended integral_value);

// The unbiased power-of-two exponent e with 2^e <= |value| < 2^(e+1), for finite non-zero
// values (denormals included).
int Exponent(Extended value);

}  // namespace pavik
