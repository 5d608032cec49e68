// The general paths of the 80-bit extended arithmetic: every operand class (zeros, denormals,
// pseudo-denormals, infinities, NaNs, unsupported encodings) and every rounding direction.
// The inline paths of extended.h take normal operands with normal results and fall back here
// for everything else, so this file alone decides every corner; the corner rules themselves
// are listed at the top of extended.h.
#include "core/extended.h"

#include <bit>
#include <cstdint>

#include "core/detail/double_format.h"

namespace pavik {
namespace {

using detail::Uint128;
using Double = detail::DoubleFormat;

constexpr std::uint64_t kIntegerBit = Extended::Format::kIntegerBit;
constexpr std::uint64_t kQuietBit = Extended::Format::kQuietBit;
constexpr Extended kDefaultNaN = ExtendedQuietNaN(true);

enum class Kind : std::uint8_t { Zero, Finite, Infinity, QuietNaN, SignallingNaN, Unsupported };

Kind Classify(Extended x) {
  const int exponent = x.BiasedExponent();
  if (exponent == 0) return x.significand == 0 ? Kind::Zero : Kind::Finite;
  if ((x.significand & kIntegerBit) == 0) return Kind::Unsupported;
  if (exponent == Extended::kMaxBiasedExponent) {
    if ((x.significand << 1) == 0) return Kind::Infinity;
    return (x.significand & kQuietBit) != 0 ? Kind::QuietNaN : Kind::SignallingNaN;
  }
  return Kind::Finite;
}

bool IsNaNKind(Kind kind) { return kind == Kind::QuietNaN || kind == Kind::SignallingNaN; }

std::uint16_t SignField(bool negative) {
  return negative ? Extended::Format::kSignBit : std::uint16_t{0};
}

// A finite non-zero value as significand * 2^(exponent - 63) with bit 63 of the significand
// set. Denormals get exponents below -16382.
struct Unpacked {
  bool sign;
  int exponent;
  std::uint64_t significand;
};

Unpacked Unpack(Extended x) {
  const int shift = detail::CountLeadingZeros64(x.significand);  // 0 unless denormal
  return {x.Sign(), Exponent(x), x.significand << shift};
}

// How the discarded bits compare with half a unit of the last kept place.
enum class Tail : std::uint8_t { Exact, BelowHalf, Half, AboveHalf };

Tail TailOfWord(std::uint64_t rest) {  // rest: the discarded bits, scaled to a full word
  if (rest == 0) return Tail::Exact;
  if (rest < kIntegerBit) return Tail::BelowHalf;
  return rest == kIntegerBit ? Tail::Half : Tail::AboveHalf;
}

// The low `count` bits of `value` (count >= 1) as a tail, and the bits above them.
struct Split {
  std::uint64_t kept;
  Tail tail;
};

Split SplitLow(std::uint64_t value, int count) {
  if (count < 64) return {value >> count, TailOfWord(value << (64 - count))};
  if (count == 64) return {0, TailOfWord(value)};
  return {0, value != 0 ? Tail::BelowHalf : Tail::Exact};
}

bool Increments(Rounding rounding, bool negative, bool odd, Tail tail) {
  switch (rounding) {
    case Rounding::Nearest:
      return tail == Tail::AboveHalf || (tail == Tail::Half && odd);
    case Rounding::Up:
      return tail != Tail::Exact && !negative;
    case Rounding::Down:
      return tail != Tail::Exact && negative;
    case Rounding::TowardZero:
      return false;
  }
  return false;
}

bool OverflowsToInfinity(Rounding rounding, bool negative) {
  return rounding == Rounding::Nearest || (rounding == Rounding::Up && !negative) ||
         (rounding == Rounding::Down && negative);
}

Extended Overflow(bool negative, Rounding rounding, FpFlags& flags) {
  flags.overflow = true;
  flags.inexact = true;
  return OverflowsToInfinity(rounding, negative) ? ExtendedInfinity(negative)
                                                 : ExtendedMaxFinite(negative);
}

Uint128 ShiftRightJam(Uint128 value, int count) {
  if (count <= 0) return value;
  if (count >= 128) return value != 0 ? 1 : 0;
  const bool lost = (value << (128 - count)) != 0;
  return (value >> count) | (lost ? 1 : 0);
}

// Rounds significand * 2^(exponent - 127), bit 127 of the significand set, to the format.
// Bits 63..0 of the significand only need to be exact in their top bit and non-zero when
// anything below was: that is all a rounding, and a denormalising shift before it, looks at.
Extended RoundPack(bool negative, int exponent, Uint128 significand, Rounding rounding,
                   FpFlags& flags) {
  int biased = exponent + Extended::kBias;
  std::uint64_t high = significand.High();
  std::uint64_t low = significand.Low();
  if (biased >= 1) {
    const Tail tail = TailOfWord(low);
    if (tail != Tail::Exact) flags.inexact = true;
    if (Increments(rounding, negative, (high & 1) != 0, tail) && ++high == 0) {
      high = kIntegerBit;
      ++biased;
    }
    if (biased >= Extended::kMaxBiasedExponent) return Overflow(negative, rounding, flags);
    return {high, static_cast<std::uint16_t>(SignField(negative) | biased)};
  }
  // Below the normal range. Tininess is judged after rounding to 64 bits with an unbounded
  // exponent: only a value just under the smallest normal can round up out of it.
  const bool tiny = !(biased == 0 && high == ~std::uint64_t{0} &&
                      Increments(rounding, negative, true, TailOfWord(low)));
  const Uint128 denormal = ShiftRightJam(significand, 1 - biased);
  high = denormal.High();
  low = denormal.Low();
  const Tail tail = TailOfWord(low);
  if (tail != Tail::Exact) {
    flags.inexact = true;
    if (tiny) flags.underflow = true;
  }
  if (Increments(rounding, negative, (high & 1) != 0, tail)) ++high;
  // A carry into bit 63 makes the smallest normal, whose biased exponent is 1.
  return {high, static_cast<std::uint16_t>(SignField(negative) | (high >> 63))};
}

Extended Invalid(FpFlags& flags) {
  flags.invalid = true;
  return kDefaultNaN;
}

Extended Quieted(Extended nan) {
  nan.significand |= kQuietBit;
  return nan;
}

Extended PropagateNaN(Extended a, Kind kind_a, Extended b, Kind kind_b, FpFlags& flags) {
  if (kind_a == Kind::SignallingNaN || kind_b == Kind::SignallingNaN) flags.invalid = true;
  if (!IsNaNKind(kind_b)) return Quieted(a);
  if (!IsNaNKind(kind_a)) return Quieted(b);
  // A quiet NaN always has the larger significand (bit 62), so this also lets a quiet NaN win
  // over a signalling one whatever their payloads.
  if (a.significand != b.significand) return Quieted(a.significand > b.significand ? a : b);
  return Quieted(a.Sign() ? b : a);
}

// The common start of the binary operations: an unsupported operand or a NaN decides the
// result. Returns true when it did and `result` holds it.
bool SettledByOperandClass(Extended a, Kind kind_a, Extended b, Kind kind_b, FpFlags& flags,
                           Extended& result) {
  if (kind_a == Kind::Unsupported || kind_b == Kind::Unsupported) {
    result = Invalid(flags);
    return true;
  }
  if (IsNaNKind(kind_a) || IsNaNKind(kind_b)) {
    result = PropagateNaN(a, kind_a, b, kind_b, flags);
    return true;
  }
  return false;
}

Extended ExactZeroSum(Rounding rounding) { return ExtendedZero(rounding == Rounding::Down); }

// a + b for operands that are zeros, finite or infinite, b carrying the sign it is added with.
Extended AddNumbers(Extended a, Kind kind_a, Extended b, Kind kind_b, Rounding rounding,
                    FpFlags& flags) {
  const bool sign_a = a.Sign();
  const bool sign_b = b.Sign();
  if (kind_a == Kind::Infinity || kind_b == Kind::Infinity) {
    if (kind_a == kind_b && sign_a != sign_b) return Invalid(flags);
    return ExtendedInfinity(kind_a == Kind::Infinity ? sign_a : sign_b);
  }
  if (kind_a == Kind::Zero && kind_b == Kind::Zero) {
    return sign_a == sign_b ? ExtendedZero(sign_a) : ExactZeroSum(rounding);
  }
  if (kind_a == Kind::Zero || kind_b == Kind::Zero) {
    // The other operand itself, in its canonical encoding (a pseudo-denormal becomes normal).
    const Unpacked x = Unpack(kind_a == Kind::Zero ? b : a);
    return RoundPack(x.sign, x.exponent, Uint128::FromWords(x.significand, 0), rounding, flags);
  }
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    const Unpacked larger = y;
    y = x;
    x = larger;
  }
  // Both significands at bits 126..63, the smaller shifted right with its lost bits jammed
  // into bit 0. A difference loses at most one leading bit unless the shift is 0 or 1 (and
  // then nothing is lost), so bit 0 stays far below the rounding place: the jam decides only
  // the sticky bit, as it must.
  const Uint128 larger = Uint128{x.significand} << 63;
  const Uint128 smaller = ShiftRightJam(Uint128{y.significand} << 63, x.exponent - y.exponent);
  Uint128 sum;
  if (x.sign == y.sign) {
    sum = larger + smaller;
  } else {
    sum = larger - smaller;
    if (sum == 0) return ExactZeroSum(rounding);
  }
  const int zeros = sum.CountLeadingZeros();
  return RoundPack(x.sign, x.exponent + 1 - zeros, sum << zeros, rounding, flags);
}

}  // namespace

namespace detail {

Extended AddGeneral(Extended a, Extended b, bool subtract, FpFlags& flags, Rounding rounding) {
  const Kind kind_a = Classify(a);
  const Kind kind_b = Classify(b);
  Extended result;
  // NaNs are settled before the subtrahend's sign flips: they come out with their own sign.
  if (SettledByOperandClass(a, kind_a, b, kind_b, flags, result)) return result;
  if (subtract) b = Negate(b);
  return AddNumbers(a, kind_a, b, kind_b, rounding, flags);
}

Extended MulGeneral(Extended a, Extended b, FpFlags& flags, Rounding rounding) {
  const Kind kind_a = Classify(a);
  const Kind kind_b = Classify(b);
  Extended result;
  if (SettledByOperandClass(a, kind_a, b, kind_b, flags, result)) return result;
  const bool negative = a.Sign() != b.Sign();
  if (kind_a == Kind::Infinity || kind_b == Kind::Infinity) {
    if (kind_a == Kind::Zero || kind_b == Kind::Zero) return Invalid(flags);
    return ExtendedInfinity(negative);
  }
  if (kind_a == Kind::Zero || kind_b == Kind::Zero) return ExtendedZero(negative);
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  Uint128 product = Uint128::Product(x.significand, y.significand);  // in [2^126, 2^128)
  int exponent = x.exponent + y.exponent + 1;
  if ((product.High() >> 63) == 0) {
    product <<= 1;
    --exponent;
  }
  return RoundPack(negative, exponent, product, rounding, flags);
}

Extended DivGeneral(Extended a, Extended b, FpFlags& flags, Rounding rounding) {
  const Kind kind_a = Classify(a);
  const Kind kind_b = Classify(b);
  Extended result;
  if (SettledByOperandClass(a, kind_a, b, kind_b, flags, result)) return result;
  const bool negative = a.Sign() != b.Sign();
  if (kind_a == Kind::Infinity) {
    if (kind_b == Kind::Infinity) return Invalid(flags);
    return ExtendedInfinity(negative);
  }
  if (kind_b == Kind::Infinity) return ExtendedZero(negative);
  if (kind_b == Kind::Zero) {
    if (kind_a == Kind::Zero) return Invalid(flags);
    flags.zero_divide = true;
    return ExtendedInfinity(negative);
  }
  if (kind_a == Kind::Zero) return ExtendedZero(negative);
  const Unpacked x = Unpack(a);
  const Unpacked y = Unpack(b);
  const int below = x.significand < y.significand ? 1 : 0;
  // 64 quotient bits in [2^63, 2^64); below them the next quotient bit exactly and a sticky
  // bit for the rest, which is all RoundPack needs of the tail.
  const detail::WordQuotient division =
      (Uint128{x.significand} << (63 + below)).DivideBy(y.significand);
  const std::uint64_t quotient = division.quotient;
  const std::uint64_t remainder = division.remainder;
  std::uint64_t tail = 0;
  if (remainder != 0) {
    const std::uint64_t rest = y.significand - remainder;
    tail = remainder > rest ? kIntegerBit | 1 : remainder == rest ? kIntegerBit : 1;
  }
  return RoundPack(negative, x.exponent - y.exponent - below, Uint128::FromWords(quotient, tail),
                   rounding, flags);
}

Extended RoundToIntegralGeneral(Extended value, Rounding rounding, FpFlags& flags) {
  switch (Classify(value)) {
    case Kind::Unsupported:
      return Invalid(flags);
    case Kind::SignallingNaN:
      flags.invalid = true;
      return Quieted(value);
    case Kind::QuietNaN:
    case Kind::Infinity:
    case Kind::Zero:
      return value;
    case Kind::Finite:
      break;
  }
  const Unpacked x = Unpack(value);
  if (x.exponent >= 63) return value;  // already whole, and normal
  // Fractional bits: 63 - exponent, more than the significand holds when exponent < 0.
  const Split split = SplitLow(x.significand, 63 - x.exponent);
  if (split.tail == Tail::Exact) return value;
  flags.inexact = true;
  const std::uint64_t whole =
      split.kept + (Increments(rounding, x.sign, (split.kept & 1) != 0, split.tail) ? 1 : 0);
  Extended result = ExtendedFromUint64(whole);
  if (x.sign) result = Negate(result);
  return result;
}

double ToDoubleGeneral(Extended value, Rounding rounding, FpFlags& flags) {
  const std::uint64_t sign = value.Sign() ? Double::kSignBit : 0;
  std::uint64_t bits = 0;
  switch (Classify(value)) {
    case Kind::Unsupported:
      flags.invalid = true;
      bits = Double::kSignBit | Double::kInfinityBits | Double::kQuietBit;
      break;
    case Kind::SignallingNaN:
      flags.invalid = true;
      [[fallthrough]];
    case Kind::QuietNaN:
      // The top 52 payload bits under the integer bit, made quiet.
      bits = sign | Double::kInfinityBits | Double::kQuietBit |
             ((value.significand >> Double::kExtraBits) & Double::kFractionMask);
      break;
    case Kind::Infinity:
      bits = sign | Double::kInfinityBits;
      break;
    case Kind::Zero:
      bits = sign;
      break;
    case Kind::Finite: {
      const Unpacked x = Unpack(value);
      int biased = x.exponent + Double::kBias;
      if (biased >= 1) {
        Split split = SplitLow(x.significand, Double::kExtraBits);
        if (split.tail != Tail::Exact) flags.inexact = true;
        if (Increments(rounding, x.sign, (split.kept & 1) != 0, split.tail)) ++split.kept;
        // kept holds the integer bit at 2^52, so the sum carries a rounding into the exponent.
        const std::uint64_t magnitude =
            biased >= Double::kMaxField
                ? Double::kInfinityBits
                : (static_cast<std::uint64_t>(biased - 1) << Double::kFractionBits) + split.kept;
        if (magnitude >= Double::kInfinityBits) {
          flags.overflow = true;
          flags.inexact = true;
          bits = sign | (OverflowsToInfinity(rounding, x.sign) ? Double::kInfinityBits
                                                               : Double::kMaxFiniteBits);
        } else {
          bits = sign | magnitude;
        }
        break;
      }
      // Below the double normals; tininess after rounding to 53 bits, as above.
      const Split unbounded = SplitLow(x.significand, Double::kExtraBits);
      const bool tiny = !(biased == 0 && unbounded.kept == (Double::kImplicitBit << 1) - 1 &&
                          Increments(rounding, x.sign, true, unbounded.tail));
      Split split = SplitLow(x.significand, Double::kExtraBits + 1 - biased);
      if (split.tail != Tail::Exact) {
        flags.inexact = true;
        if (tiny) flags.underflow = true;
      }
      if (Increments(rounding, x.sign, (split.kept & 1) != 0, split.tail)) ++split.kept;
      // A carry to 2^52 is the smallest normal's encoding.
      bits = sign | split.kept;
      break;
    }
  }
  return std::bit_cast<double>(bits);
}

Extended FromDoubleGeneral(std::uint64_t bits, FpFlags& flags) {
  const bool negative = (bits & Double::kSignBit) != 0;
  const int field = Double::Field(bits);
  const std::uint64_t fraction = bits & Double::kFractionMask;
  if (field == Double::kMaxField) {
    if (fraction == 0) return ExtendedInfinity(negative);
    if ((fraction & Double::kQuietBit) == 0) flags.invalid = true;
    return {kIntegerBit | kQuietBit | (fraction << Double::kExtraBits),
            static_cast<std::uint16_t>(SignField(negative) | Extended::kMaxBiasedExponent)};
  }
  if (field == 0 && fraction == 0) return ExtendedZero(negative);
  Extended result;
  if (field == 0) {
    // A double denormal, fraction * 2^-1074, is normal in the wider exponent range.
    result = ExtendedFromUint64(fraction);
    result.sign_exponent =
        static_cast<std::uint16_t>(result.sign_exponent + Double::kLeastDenormalExponent);
  } else {
    result = {kIntegerBit | (fraction << Double::kExtraBits),
              static_cast<std::uint16_t>(field + (Extended::kBias - Double::kBias))};
  }
  if (negative) result = Negate(result);
  return result;
}

}  // namespace detail

namespace detail {

Ordering CompareGeneral(Extended a, Extended b, FpFlags& flags) {
  const Kind kind_a = Classify(a);
  const Kind kind_b = Classify(b);
  if (kind_a == Kind::Unsupported || kind_b == Kind::Unsupported || IsNaNKind(kind_a) ||
      IsNaNKind(kind_b)) {
    flags.invalid = true;
    return Ordering::Unordered;
  }
  if (kind_a == Kind::Zero && kind_b == Kind::Zero) return Ordering::Equal;
  if (a.Sign() != b.Sign()) return a.Sign() ? Ordering::Less : Ordering::Greater;
  // Same sign, not both zero: order the magnitudes, with zero lowest and infinity highest.
  const auto magnitude = [](Extended x, Kind kind) -> Uint128 {
    if (kind == Kind::Zero) return 0;
    if (kind == Kind::Infinity) return ~Uint128{0};
    const Unpacked u = Unpack(x);
    return Uint128::FromWords(static_cast<std::uint32_t>(u.exponent + 20000), u.significand);
  };
  const Uint128 ma = magnitude(a, kind_a);
  const Uint128 mb = magnitude(b, kind_b);
  if (ma == mb) return Ordering::Equal;
  return (ma < mb) != a.Sign() ? Ordering::Less : Ordering::Greater;
}

}  // namespace detail

}  // namespace pavik
