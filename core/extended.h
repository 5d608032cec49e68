// Portable arithmetic in the 80-bit extended format (IEEE 754 double-extended as the x87 holds
// it): sign, 15-bit exponent with bias 16383, 64-bit significand with an explicit integer bit.
//
// Every operation rounds its exact result once to a 64-bit significand, in the rounding
// direction it is given (to nearest with ties to even unless stated), with gradual underflow
// into the extended denormals, exactly as the x87 does at 64-bit precision with all exceptions
// masked. Faults are not traps: each operation ORs what happened into an FpFlags value, and the
// caller decides which flag is an error. The results are the same bits on every host: nothing
// here uses long double, the x87 control word or <cfenv>.
//
// Corners, as the x87 has them: an unsupported encoding (clear integer bit under a non-zero
// exponent) is an invalid operand and gives the default NaN (sign set, significand
// 0xC000000000000000) even beside a NaN, as do inf - inf, 0 * inf, 0 / 0 and inf / inf. Of two NaN
// operands a quiet one wins over a signalling one, then the larger significand, then the positive
// sign; a NaN result is always quiet. Pseudo-denormals are read by value and never produced. An
// exact zero sum is +0, or -0 when rounding Down. Tininess is detected after rounding, and
// underflow is raised only for a tiny result that is also inexact.
//
// No host floating point: the same bits on every processor, and no need of SSE2 on 32-bit
// x86. Every rounding of the core is done here, on integers. The only double operations the
// core performs are exact whatever the precision they are evaluated in: loads, stores and
// bit casts, negation and magnitude, comparisons, and conversions of whole numbers below 2^53
// to double and back. So the x87's excess precision (FLT_EVAL_METHOD 2, the default of 32-bit
// x86 compilers) cannot change a result; the core is built for 32-bit x86 with x87
// arithmetic on purpose (core/CMakeLists.txt), so that its tests there keep proving it.
// No function of the core returns a signalling NaN, which the x87's register return would
// quiet.
//
// The inline functions below take the common case in a few instructions (normal operands and
// results; to nearest for the four operations and the store) and hand everything else to
// detail::*General in extended.cpp, which alone decides every corner.
#pragma once

#include <bit>
#include <cstdint>

#include "core/detail/assert.h"
#include "core/detail/double_format.h"
#include "core/detail/extended_format.h"
#include "core/detail/uint128.h"

namespace pavik {

// Sticky exception flags, as the x87 status word would show them after the same operations.
struct FpFlags {
  bool invalid = false;      // invalid operation: inf - inf, 0 * inf, 0 / 0, a compare or
                             // conversion that meets a NaN, any operation on a signalling NaN
  bool zero_divide = false;  // finite non-zero / zero
  bool overflow = false;     // the rounded result passed the destination's largest finite value
  bool underflow = false;    // the result was tiny and inexact
  bool inexact = false;      // the result was rounded

  constexpr FpFlags& operator|=(const FpFlags& other) {
    invalid |= other.invalid;
    zero_divide |= other.zero_divide;
    overflow |= other.overflow;
    underflow |= other.underflow;
    inexact |= other.inexact;
    return *this;
  }
  constexpr bool Any() const { return invalid || zero_divide || overflow || underflow || inexact; }
  friend constexpr bool operator==(const FpFlags&, const FpFlags&) = default;
};

enum class Rounding : std::uint8_t { Nearest, Down, Up, TowardZero };

enum class Ordering : std::uint8_t { Less, Equal, Greater, Unordered };

// An extended value in its exact memory encoding (the ten bytes of an x87 tbyte on a
// little-endian host: significand first, then sign and exponent).
struct Extended {
  std::uint64_t significand = 0;    // bit 63 is the explicit integer bit
  std::uint16_t sign_exponent = 0;  // bit 15 the sign, bits 14..0 the biased exponent

  using Format = detail::ExtendedFormat;
  static constexpr int kBias = Format::kBias;
  static constexpr std::uint16_t kMaxBiasedExponent = Format::kMaxField;  // infinity and NaN
  // Finite non-zero values other than denormals have biased exponents 1 .. this.
  static constexpr std::uint16_t kMaxFiniteBiasedExponent = Format::kMaxFiniteField;

  constexpr bool Sign() const { return (sign_exponent & Format::kSignBit) != 0; }
  constexpr int BiasedExponent() const { return sign_exponent & kMaxBiasedExponent; }
  constexpr bool IsZero() const { return BiasedExponent() == 0 && significand == 0; }
  constexpr bool IsInfinity() const {
    return BiasedExponent() == kMaxBiasedExponent && significand == Format::kIntegerBit;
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
constexpr Extended ExtendedFromUint64(std::uint64_t value);
constexpr Extended ExtendedFromInt64(std::int64_t value);

// Values that the algorithms need by name.
constexpr Extended ExtendedInfinity(bool negative);
constexpr Extended ExtendedQuietNaN(bool negative);  // significand 0xC000000000000000
constexpr Extended ExtendedMaxFinite(bool negative);
constexpr Extended ExtendedZero(bool negative);
constexpr Extended Negate(Extended value);  // flips the sign bit only
constexpr Extended Abs(Extended value);     // clears the sign bit only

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

// The whole number a finite non-negative integral value below 2^64 holds (the integral part
// of any finite value from 0 up to 2^64; 0 for zeros, all ones for anything larger).
constexpr std::uint64_t ToUint64(Extended integral_value);

// The unbiased power-of-two exponent e with 2^e <= |value| < 2^(e+1), for finite non-zero
// values (denormals included). Zeros give -16446, below every denormal; infinities and NaNs
// 16384.
constexpr int Exponent(Extended value);

// ---------------------------------------------------------------------------------------------
// Implementation.

namespace detail {

constexpr int CountLeadingZeros64(std::uint64_t value) { return std::countl_zero(value); }

// 1 when a part `dropped` below the kept bits rounds them up to nearest with ties to even,
// `half` being half a unit of the last kept bit and `kept` holding that bit as bit 0; else 0.
// Free of branches: on data the decision is a coin toss that a predicted branch would miss
// half the time.
constexpr std::uint64_t RoundUpToEven(std::uint64_t kept, std::uint64_t dropped,
                                      std::uint64_t half) {
  return static_cast<std::uint64_t>(dropped > half) |
         (static_cast<std::uint64_t>(dropped == half) & kept & 1);
}

// The top 53 bits of a 64-bit significand (a double's, its integer bit included), rounded to
// nearest with ties to even by the bits below them; `sticky` says that something non-zero lies
// below the 64 bits too, which makes a tie more than half. A carry out of the top gives 2^53.
constexpr std::uint64_t RoundToDoubleSignificand(std::uint64_t significand, bool sticky = false) {
  const std::uint64_t kept = significand >> DoubleFormat::kExtraBits;
  return kept + RoundUpToEven(kept | std::uint64_t{sticky}, significand & DoubleFormat::kExtraMask,
                              DoubleFormat::kExtraHalf);
}

// The two windows of the biased exponent that the fast paths test, each with one unsigned
// comparison of biased - 1 (a biased exponent of 0 or below wraps to a large value):
// the normal range, 1 .. 0x7FFE;
constexpr bool InNormalRange(int biased) {
  return static_cast<unsigned>(biased - 1) < unsigned{Extended::kMaxFiniteBiasedExponent};
}
// and 1 .. 0x7FFD, the normal results that stay normal when their rounding carries into one
// more binade.
constexpr bool InNormalRangeWithCarryRoom(int biased) {
  return static_cast<unsigned>(biased - 1) < unsigned{Extended::kMaxFiniteBiasedExponent} - 1;
}
static_assert(!InNormalRange(0) && InNormalRange(1) && InNormalRange(0x7FFE) &&
              !InNormalRange(Extended::kMaxBiasedExponent) && !InNormalRange(-1));
static_assert(InNormalRangeWithCarryRoom(0x7FFD) && !InNormalRangeWithCarryRoom(0x7FFE));

// Normal finite: integer bit set under an exponent in the normal range.
constexpr bool IsNormal(Extended value) {
  return (value.significand >> 63) != 0 && InNormalRange(value.BiasedExponent());
}

// The full-range paths; the inline functions below fall back on them.
Extended AddGeneral(Extended a, Extended b, bool subtract, FpFlags& flags, Rounding rounding);
Extended MulGeneral(Extended a, Extended b, FpFlags& flags, Rounding rounding);
Extended DivGeneral(Extended a, Extended b, FpFlags& flags, Rounding rounding);
Extended RoundToIntegralGeneral(Extended value, Rounding rounding, FpFlags& flags);
Ordering CompareGeneral(Extended a, Extended b, FpFlags& flags);
double ToDoubleGeneral(Extended value, Rounding rounding, FpFlags& flags);
Extended FromDoubleGeneral(std::uint64_t bits, FpFlags& flags);

}  // namespace detail

constexpr Extended ExtendedInfinity(bool negative) {
  return {Extended::Format::kIntegerBit,
          static_cast<std::uint16_t>((negative ? Extended::Format::kSignBit : 0) |
                                     Extended::kMaxBiasedExponent)};
}
constexpr Extended ExtendedQuietNaN(bool negative) {
  return {Extended::Format::kQuietNaNSignificand,
          static_cast<std::uint16_t>((negative ? Extended::Format::kSignBit : 0) |
                                     Extended::kMaxBiasedExponent)};
}
constexpr Extended ExtendedMaxFinite(bool negative) {
  return {0xFFFFFFFFFFFFFFFFu,
          static_cast<std::uint16_t>((negative ? Extended::Format::kSignBit : 0) |
                                     Extended::kMaxFiniteBiasedExponent)};
}
constexpr Extended ExtendedZero(bool negative) {
  return {0, static_cast<std::uint16_t>(negative ? Extended::Format::kSignBit : 0)};
}
constexpr Extended Negate(Extended value) {
  value.sign_exponent =
      static_cast<std::uint16_t>(value.sign_exponent ^ Extended::Format::kSignBit);
  return value;
}
constexpr Extended Abs(Extended value) {
  value.sign_exponent =
      static_cast<std::uint16_t>(value.sign_exponent & Extended::kMaxBiasedExponent);
  return value;
}

namespace detail {
// ExtendedFromUint64 for a non-zero value whose leading zero bits the caller has counted
// already (`shift`), so that the count is not taken twice.
constexpr Extended ExtendedFromUint64Normalized(std::uint64_t value, int shift) {
  PAVIK_ASSERT(value != 0 && shift == CountLeadingZeros64(value));
  return {value << shift, static_cast<std::uint16_t>(Extended::kBias + 63 - shift)};
}
}  // namespace detail

constexpr Extended ExtendedFromUint64(std::uint64_t value) {
  if (value == 0) return {};
  return detail::ExtendedFromUint64Normalized(value, detail::CountLeadingZeros64(value));
}

constexpr Extended ExtendedFromInt64(std::int64_t value) {
  // The magnitude of INT64_MIN is 2^63, which the unsigned negation gives exactly.
  const auto bits = static_cast<std::uint64_t>(value);
  Extended result = ExtendedFromUint64(value < 0 ? ~bits + 1 : bits);
  if (value < 0)
    result.sign_exponent =
        static_cast<std::uint16_t>(result.sign_exponent | Extended::Format::kSignBit);
  return result;
}

constexpr int Exponent(Extended value) {
  const int biased = value.BiasedExponent();
  if (biased == Extended::kMaxBiasedExponent) return Extended::kBias + 1;
  if (biased != 0) return biased - Extended::kBias;
  // Denormals and pseudo-denormals scale as exponent 1.
  return 1 - Extended::kBias - detail::CountLeadingZeros64(value.significand);
}

constexpr std::uint64_t ToUint64(Extended integral_value) {
  if (integral_value.significand == 0 || !integral_value.IsFinite()) {
    return integral_value.IsFinite() ? 0 : ~std::uint64_t{0};
  }
  const int exponent = Exponent(integral_value);
  if (exponent < 0) return 0;
  if (exponent > 63) return ~std::uint64_t{0};
  const int shift = detail::CountLeadingZeros64(integral_value.significand);
  // Shifting in two steps keeps each count below 64 (a denormal needs the normalising shift).
  return (integral_value.significand << shift) >> (63 - exponent);
}

inline Extended Mul(Extended a, Extended b, FpFlags& flags, Rounding rounding) {
  if (rounding == Rounding::Nearest && detail::IsNormal(a) && detail::IsNormal(b)) {
    detail::Uint128 product = detail::Uint128::Product(a.significand, b.significand);
    const int top = static_cast<int>(product.High() >> 63);
    product <<= (top ^ 1);
    const int biased = a.BiasedExponent() + b.BiasedExponent() - Extended::kBias + top;
    // Leaves room for the carry of the rounding, so the result stays normal.
    if (detail::InNormalRangeWithCarryRoom(biased)) {
      std::uint64_t high = product.High();
      const std::uint64_t low = product.Low();
      flags.inexact |= low != 0;
      high += detail::RoundUpToEven(high, low, std::uint64_t{1} << 63);
      const int carry = high == 0 ? 1 : 0;
      if (carry != 0) high = Extended::Format::kIntegerBit;
      const auto sign = static_cast<std::uint16_t>((a.sign_exponent ^ b.sign_exponent) &
                                                   Extended::Format::kSignBit);
      return {high, static_cast<std::uint16_t>(sign | (biased + carry))};
    }
  }
  return detail::MulGeneral(a, b, flags, rounding);
}

inline Extended Div(Extended a, Extended b, FpFlags& flags, Rounding rounding) {
  if (rounding == Rounding::Nearest && detail::IsNormal(a) && detail::IsNormal(b)) {
    const int below = a.significand < b.significand ? 1 : 0;
    const int biased = a.BiasedExponent() - b.BiasedExponent() + Extended::kBias - below;
    if (detail::InNormalRangeWithCarryRoom(biased)) {
      // The quotient of the significands, scaled into [2^63, 2^64).
      const detail::WordQuotient division =
          (detail::Uint128{a.significand} << (63 + below)).DivideBy(b.significand);
      std::uint64_t quotient = division.quotient;
      const std::uint64_t remainder = division.remainder;
      // remainder < divisor, so comparing with divisor - remainder cannot overflow.
      const std::uint64_t rest = b.significand - remainder;
      flags.inexact |= remainder != 0;
      quotient += detail::RoundUpToEven(quotient, remainder, rest);
      const int carry = quotient == 0 ? 1 : 0;
      if (carry != 0) quotient = Extended::Format::kIntegerBit;
      const auto sign = static_cast<std::uint16_t>((a.sign_exponent ^ b.sign_exponent) &
                                                   Extended::Format::kSignBit);
      return {quotient, static_cast<std::uint16_t>(sign | (biased + carry))};
    }
  }
  return detail::DivGeneral(a, b, flags, rounding);
}

namespace detail {

// a + b, or a - b when `subtract`, for normal operands whose exponents are less than 64
// apart, to nearest: aligned at bits 126..63 of a 128-bit word, both significands fit
// exactly, so the sum or difference is exact before its one rounding. Other cases, and
// results that leave the normal range, go to AddGeneral.
inline Extended AddNormal(Extended a, Extended b, bool subtract, FpFlags& flags) {
  const bool negative_b = b.Sign() != subtract;
  const int difference = a.BiasedExponent() - b.BiasedExponent();
  // Selects rather than branches: operand order and signs are data, not control flow.
  const bool swap = difference < 0 || (difference == 0 && a.significand < b.significand);
  const int shift = swap ? -difference : difference;
  if (shift > 63) return AddGeneral(a, b, subtract, flags, Rounding::Nearest);
  int biased = swap ? b.BiasedExponent() : a.BiasedExponent();
  const bool negative = swap ? negative_b : a.Sign();
  const Uint128 x = Uint128{swap ? b.significand : a.significand} << 63;
  const Uint128 y = (Uint128{swap ? a.significand : b.significand} << 63) >> shift;
  // A difference adds the two's complement; x >= y keeps it non-negative.
  const Uint128 sum = x + (a.Sign() == negative_b ? y : ~y + 1);
  if (sum == 0) return {};  // an exact zero difference is +0 to nearest
  const int zeros = sum.CountLeadingZeros();
  const Uint128 normalized = sum << zeros;
  biased += 1 - zeros;
  std::uint64_t high = normalized.High();
  const std::uint64_t low = normalized.Low();
  high += RoundUpToEven(high, low, std::uint64_t{1} << 63);
  if (high == 0) {
    high = Extended::Format::kIntegerBit;
    ++biased;
  }
  if (!InNormalRange(biased)) {
    return AddGeneral(a, b, subtract, flags, Rounding::Nearest);
  }
  flags.inexact |= low != 0;
  return {high, static_cast<std::uint16_t>((negative ? Extended::Format::kSignBit : 0) | biased)};
}

}  // namespace detail

inline Extended Add(Extended a, Extended b, FpFlags& flags, Rounding rounding) {
  if (rounding == Rounding::Nearest && detail::IsNormal(a) && detail::IsNormal(b)) {
    return detail::AddNormal(a, b, false, flags);
  }
  return detail::AddGeneral(a, b, false, flags, rounding);
}

inline Extended Sub(Extended a, Extended b, FpFlags& flags, Rounding rounding) {
  if (rounding == Rounding::Nearest && detail::IsNormal(a) && detail::IsNormal(b)) {
    return detail::AddNormal(a, b, true, flags);
  }
  return detail::AddGeneral(a, b, true, flags, rounding);
}

inline Extended RoundToIntegral(Extended value, Rounding rounding, FpFlags& flags) {
  if (!detail::IsNormal(value)) return detail::RoundToIntegralGeneral(value, rounding, flags);
  const int exponent = value.BiasedExponent() - Extended::kBias;
  if (exponent >= 63) return value;  // no fraction bits
  const bool negative = value.Sign();
  const auto sign = static_cast<std::uint16_t>(value.sign_exponent & Extended::Format::kSignBit);
  if (exponent < 0) {
    // Below 1: the result is a signed zero or one, by the direction.
    flags.inexact = true;
    bool one = false;
    switch (rounding) {
      case Rounding::Nearest:
        one = exponent == -1 && value.significand > Extended::Format::kIntegerBit;
        break;
      case Rounding::Up:
        one = !negative;
        break;
      case Rounding::Down:
        one = negative;
        break;
      case Rounding::TowardZero:
        break;
    }
    return one ? Extended{Extended::Format::kIntegerBit,
                          static_cast<std::uint16_t>(sign | Extended::kBias)}
               : Extended{0, sign};
  }
  const int fraction_bits = 63 - exponent;  // 1..63
  const std::uint64_t unit = std::uint64_t{1} << fraction_bits;
  const std::uint64_t fraction = value.significand & (unit - 1);
  if (fraction == 0) return value;
  flags.inexact = true;
  bool up = false;
  switch (rounding) {
    case Rounding::Nearest: {
      const std::uint64_t half = unit >> 1;
      up = fraction > half || (fraction == half && (value.significand & unit) != 0);
      break;
    }
    case Rounding::Up:
      up = !negative;
      break;
    case Rounding::Down:
      up = negative;
      break;
    case Rounding::TowardZero:
      break;
  }
  const std::uint64_t whole = (value.significand & ~(unit - 1)) + (up ? unit : 0);
  if (whole == 0) {  // carried out of the significand: the next power of two
    return {Extended::Format::kIntegerBit, static_cast<std::uint16_t>(value.sign_exponent + 1)};
  }
  return {whole, value.sign_exponent};
}

inline Ordering Compare(Extended a, Extended b, FpFlags& flags) {
  if (!detail::IsNormal(a) || !detail::IsNormal(b)) return detail::CompareGeneral(a, b, flags);
  if (a.Sign() != b.Sign()) return a.Sign() ? Ordering::Less : Ordering::Greater;
  const std::uint64_t magnitude_a = static_cast<std::uint64_t>(a.BiasedExponent());
  const std::uint64_t magnitude_b = static_cast<std::uint64_t>(b.BiasedExponent());
  if (magnitude_a == magnitude_b && a.significand == b.significand) return Ordering::Equal;
  const bool less =
      magnitude_a != magnitude_b ? magnitude_a < magnitude_b : a.significand < b.significand;
  return less != a.Sign() ? Ordering::Less : Ordering::Greater;
}

inline double ToDouble(Extended value, Rounding rounding, FpFlags& flags) {
  using Double = detail::DoubleFormat;
  const int biased = value.BiasedExponent() - (Extended::kBias - Double::kBias);
  if (rounding == Rounding::Nearest && (value.significand >> 63) != 0 &&
      static_cast<unsigned>(biased - 1) < unsigned{Double::kMaxField - 1}) {
    const std::uint64_t rest = value.significand & Double::kExtraMask;
    const std::uint64_t kept = detail::RoundToDoubleSignificand(value.significand);
    // The integer bit adds one to the exponent field, and a carry out of the significand
    // moves it up once more: the sum is the encoding in both cases.
    const std::uint64_t magnitude =
        (static_cast<std::uint64_t>(biased - 1) << Double::kFractionBits) + kept;
    if (magnitude < Double::kInfinityBits) {
      flags.inexact |= rest != 0;
      const std::uint64_t bits = magnitude | (value.Sign() ? Double::kSignBit : 0);
      return std::bit_cast<double>(bits);
    }
  }
  return detail::ToDoubleGeneral(value, rounding, flags);
}

inline Extended ExtendedFromDouble(double value, FpFlags& flags) {
  using Double = detail::DoubleFormat;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto field = static_cast<unsigned>(Double::Field(bits));
  if (field - 1 < unsigned{Double::kMaxField - 1}) {
    // The double's sign bit moved to the extended one, bit 15 of the sign and exponent.
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & Extended::Format::kSignBit);
    return {Extended::Format::kIntegerBit | (bits << Double::kExtraBits),
            static_cast<std::uint16_t>(sign | (field + (Extended::kBias - Double::kBias)))};
  }
  return detail::FromDoubleGeneral(bits, flags);
}

inline Extended ExtendedFromDouble(double value) {
  FpFlags ignored;
  return ExtendedFromDouble(value, ignored);
}

}  // namespace pavik
