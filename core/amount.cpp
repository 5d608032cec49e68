#include "core/amount.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "core/amount_division.h"
#include "core/amount_steps.h"
#include "core/math_error.h"
#include "core/powers_of_ten.h"

namespace pavik {
namespace amount_steps {
namespace {

using amount_division::DivideByFixed;
using amount_division::DivideSignificands;
using amount_division::FixedDivisor;
using amount_division::MakeFixedDivisor;

constexpr std::uint64_t kDoubleSignBit = 0x8000000000000000u;
constexpr std::uint64_t kDoubleInfinityBits = 0x7FF0000000000000u;
constexpr std::uint64_t kDoubleQuietNaNBits = 0x7FF8000000000000u;

// Exact small constants of RoundDecimals: 1 and 0.5 carry the integer bit alone.
constexpr Extended kOne{0x8000000000000000u, Extended::kBias};
constexpr Extended kHalf{0x8000000000000000u, Extended::kBias - 1};

// EuroRate widened exactly: the 52 stored fraction bits under the explicit integer bit, the
// double's exponent rebiased from 1023 to 16383.
constexpr std::uint64_t kEuroRateBits = std::bit_cast<std::uint64_t>(EuroRate);
static_assert(kEuroRateBits == 0x409E41147AE147AEu);
constexpr Extended kEuroRate{
    0x8000000000000000u | ((kEuroRateBits & 0x000FFFFFFFFFFFFFu) << 11),
    static_cast<std::uint16_t>(((kEuroRateBits >> 52) & 0x7FFu) - 1023u + Extended::kBias)};
constexpr FixedDivisor kEuroRateDivisor = MakeFixedDivisor(kEuroRate);

// The small powers of ten as divisors: the scaling divides by 10^|k| for k from -31 to -1, and
// RoundDecimals by 10^2.
struct Pow10Divisors {
  FixedDivisor divisor[32];
};
constexpr Pow10Divisors MakePow10Divisors() {
  Pow10Divisors out{};
  for (int n = 0; n < 32; ++n) out.divisor[n] = MakeFixedDivisor(kPow10Small[n]);
  return out;
}
constexpr Pow10Divisors kPow10Divisors = MakePow10Divisors();

// 10^k, and the largest M for which M x 10^k still fits in 64 bits: a whole product below
// 2^64 is exact in extended.
struct WholePowers {
  std::uint64_t power[20];
  std::uint64_t limit[20];
};
constexpr WholePowers MakeWholePowers() {
  WholePowers out{};
  std::uint64_t power = 1;
  for (int k = 0; k < 20; ++k, power *= 10) {
    out.power[k] = power;
    out.limit[k] = std::numeric_limits<std::uint64_t>::max() / power;
  }
  return out;
}
constexpr WholePowers kWholePowers = MakeWholePowers();

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

constexpr bool IsWhiteSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

// The digit's value, or something above 9 for any other byte.
constexpr unsigned DigitValue(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

constexpr bool IsFiniteDouble(double value) {
  return (std::bit_cast<std::uint64_t>(value) & kDoubleInfinityBits) != kDoubleInfinityBits;
}

double SignedZero(bool negative) { return std::bit_cast<double>(negative ? kDoubleSignBit : 0u); }
double SignedInfinity(bool negative) {
  return std::bit_cast<double>(kDoubleInfinityBits | (negative ? kDoubleSignBit : 0u));
}
double SignedQuietNaN(bool negative) {
  return std::bit_cast<double>(kDoubleQuietNaNBits | (negative ? kDoubleSignBit : 0u));
}

[[noreturn, gnu::cold, gnu::noinline]] void RaiseFault(const FpFlags& flags) {
  if (flags.invalid) throw EInvalidOp();
  if (flags.zero_divide) throw EZeroDivide();
  throw EOverflow();
}

// The faults that the environment traps; underflow and inexact are delivered quietly.
inline void RaiseTrappedFaults(const FpFlags& flags) {
  if (flags.invalid || flags.zero_divide || flags.overflow) [[unlikely]] {
    RaiseFault(flags);
  }
}

// ScanAmount itself, inline in ParseAmount.
[[gnu::always_inline]] inline ScannedAmount ScanText(std::string_view text) {
  ScannedAmount out;
  const char* p = text.data();
  const char* const text_end = p + text.size();
  while (p != text_end && IsWhiteSpace(*p)) ++p;
  if (p == text_end) return out;
  const char* const end =
      static_cast<std::size_t>(text_end - p) > kMaxExamined ? p + kMaxExamined : text_end;

  bool sign_read = false;
  if (*p == '+' || *p == '-') {
    out.negative = *p == '-';
    sign_read = true;
    ++p;
  }
  if (sign_read && p != end && (*p == 'I' || *p == 'N')) {
    if (end - p >= 3) {
      if (p[0] == 'I' && p[1] == 'N' && p[2] == 'F') out.form = AmountForm::Infinity;
      if (p[0] == 'N' && p[1] == 'A' && p[2] == 'N') out.form = AmountForm::NaN;
    }
    return out;
  }

  // Zeros ahead of the first significant digit, on either side of the mark.
  bool any_digit = false;
  bool mark_seen = false;
  std::int32_t zeros_after_mark = 0;
  for (; p != end; ++p) {
    if (*p == '0') {
      any_digit = true;
      if (mark_seen) ++zeros_after_mark;
    } else if (*p == '.' && !mark_seen) {
      mark_seen = true;
    } else {
      break;
    }
  }
  if (p == end || DigitValue(*p) > 9) {
    out.form = any_digit ? AmountForm::Zeros : AmountForm::NoNumber;
    return out;
  }

  // p is at the first significant digit. Up to 19 digits in a row go straight into M; a mark
  // or a 20th digit goes on in the loop after.
  const bool mark_before_digits = mark_seen;
  const char* const run_begin = p;
  const char* const run_end = end - p > kMaxSignificantDigits ? p + kMaxSignificantDigits : end;
  std::uint64_t m = 0;
  for (; p != run_end; ++p) {
    const unsigned digit = DigitValue(*p);
    if (digit > 9) break;
    m = m * 10 + digit;
  }
  auto count = static_cast<std::int32_t>(p - run_begin);
  std::int32_t point = -1;
  for (; p != end; ++p) {
    const unsigned digit = DigitValue(*p);
    if (digit <= 9) {
      if (count < kMaxSignificantDigits) m = m * 10 + digit;
      ++count;
    } else if (*p == '.' && !mark_seen) {
      mark_seen = true;
      point = count;
    } else {
      break;
    }
  }
  out.form = AmountForm::Digits;
  out.significand = m;
  out.digit_count = count;
  out.point = mark_before_digits ? -zeros_after_mark : (point >= 0 ? point : count);

  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool negative_exponent = false;
    if (q != end && (*q == '+' || *q == '-')) {
      negative_exponent = *q == '-';
      ++q;
    }
    std::int32_t e = 0;
    for (; q != end; ++q) {
      const unsigned digit = DigitValue(*q);
      if (digit > 9) break;
      if (e < kExponentHold) e = e * 10 + static_cast<std::int32_t>(digit);
    }
    out.exponent = negative_exponent ? -e : e;
  }
  return out;
}

}  // namespace

ScannedAmount ScanAmount(std::string_view text) { return ScanText(text); }

Extended ScalePower(std::uint32_t magnitude) {
  // Below 32 the built power is the table's entry: exact up to 10^27, and each of 10^28 ..
  // 10^31 comes from a single rounding of an exact product, which is the correctly rounded
  // entry.
  if (magnitude < 32) return kPow10Small[magnitude];
  FpFlags flags;  // no product below 10^4933 passes the extended range
  Extended power = kPow10Small[magnitude & 7u];
  for (unsigned bit = 3; (magnitude >> bit) != 0; ++bit) {
    if (((magnitude >> bit) & 1u) != 0) power = Mul(power, kPow10Binary[bit], flags);
  }
  return power;
}

ScaledAmount ScaleAmount(const ScannedAmount& scanned) {
  if (scanned.exponent > kMaxExponent) return {ExtendedMaxFinite(scanned.negative), true};
  if (scanned.exponent < -kMaxExponent) return {ExtendedZero(scanned.negative), true};
  const std::int32_t k = scanned.Scale();
  const Extended m = ExtendedFromUint64(scanned.significand);
  Extended value = m;
  if (k > kMaxExponent) {
    value = ExtendedInfinity(false);
  } else if (k < -kMaxExponent) {
    value = ExtendedZero(false);
  } else if (k != 0) {
    FpFlags flags;
    const auto magnitude = static_cast<std::uint32_t>(k > 0 ? k : -k);
    if (k < 0 && magnitude < 32) {
      value = DivideByFixed(m, kPow10Divisors.divisor[magnitude], flags);
    } else {
      const Extended power = ScalePower(magnitude);
      value = k > 0 ? Mul(m, power, flags) : Div(m, power, flags);
    }
    if (flags.overflow) throw EOverflow();
  }
  // Rounding to nearest is symmetric, so the sign can be put on afterwards.
  return {scanned.negative ? Negate(value) : value, false};
}

NarrowedAmount NarrowAmount(Extended value) {
  FpFlags flags;  // nothing here can trap: the rules keep every store inside the double range
  if (!value.IsFinite()) return {ToDouble(value, Rounding::Nearest, flags), false};
  if (value.IsZero()) return {SignedZero(value.Sign()), false};
  const int exponent = Exponent(value);
  if (exponent >= 1024) return {SignedInfinity(value.Sign()), true};
  if (exponent == 1023) return {ToDouble(value, Rounding::TowardZero, flags), false};
  if (exponent < -1074) return {SignedZero(value.Sign()), true};
  return {ToDouble(value, Rounding::Nearest, flags), false};
}

Extended DecimalScale(std::int32_t count) {
  // Squaring and multiplying is exact up to 10^27, so the table's exact entries are the same.
  if (count >= 0 && count <= 27) return kPow10Small[count];
  FpFlags flags;
  auto magnitude = static_cast<std::uint32_t>(count);
  if (count < 0) magnitude = 0u - magnitude;
  Extended power = kOne;
  Extended base = kPow10Small[1];
  for (;;) {
    if ((magnitude & 1u) != 0) power = Mul(power, base, flags);
    magnitude >>= 1;
    if (magnitude == 0 || flags.overflow) break;
    base = Mul(base, base, flags);
  }
  RaiseTrappedFaults(flags);
  if (count < 0) power = Div(kOne, power, flags);
  RaiseTrappedFaults(flags);
  return power;
}

double ScaleToUnits(Extended p, double value) {
  FpFlags flags;
  const Extended x = ExtendedFromDouble(value, flags);
  const double t = ToDouble(Mul(p, x, flags), Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return t;
}

Extended FloorUnits(double t) {
  FpFlags flags;
  const Extended f = RoundToIntegral(ExtendedFromDouble(t, flags), Rounding::Down, flags);
  RaiseTrappedFaults(flags);
  return f;
}

double FractionOfUnits(double t, Extended f) {
  FpFlags flags;
  const double d = ToDouble(Sub(ExtendedFromDouble(t, flags), f, flags), Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return d;
}

double RoundedUnits(double d, Extended f) {
  FpFlags flags;
  const Ordering order = Compare(ExtendedFromDouble(d, flags), kHalf, flags);
  RaiseTrappedFaults(flags);
  const Extended r = (order == Ordering::Less) ? f : Add(f, kOne, flags);
  const double stored = ToDouble(r, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return stored;
}

Extended UnscaleUnits(double r, Extended p) {
  FpFlags flags;
  const Extended result = Div(ExtendedFromDouble(r, flags), p, flags);
  RaiseTrappedFaults(flags);
  return result;
}

RoundingSteps RoundDecimalsSteps(std::int32_t count, double value) {
  RoundingSteps steps;
  const Extended p = DecimalScale(count);
  steps.t = ScaleToUnits(p, value);
  steps.f = FloorUnits(steps.t);
  steps.d = FractionOfUnits(steps.t, steps.f);
  steps.r = RoundedUnits(steps.d, steps.f);
  // p is formed again for the division; the same count gives the same bits.
  steps.result = UnscaleUnits(steps.r, DecimalScale(count));
  return steps;
}

double LireToEuroQuotient(double lire) {
  FpFlags flags;
  const Extended quotient = DivideByFixed(ExtendedFromDouble(lire, flags), kEuroRateDivisor, flags);
  const double q = ToDouble(quotient, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return q;
}

double EuroToLireProduct(double euro) {
  FpFlags flags;
  const double v =
      ToDouble(Mul(ExtendedFromDouble(euro, flags), kEuroRate, flags), Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return v;
}

namespace {

// r of RoundDecimals for a finite t, straight from the bits of t. Every step from the floor
// to r is exact, and so is the decision: d >= 0.5 holds exactly when t - floor(t) >= 0.5. For
// |t| >= 1 the fraction is a multiple of ulp(t) >= 2^-52, so a fraction below 0.5 is at most
// 0.5 - 2^-52 and stores exactly; for -1 < t < 0 the fraction 1 + t is above 0.5 exactly when
// t > -0.5, and at or below 0.5 when t <= -0.5, where it stores exactly as well.
inline double HalfUpUnits(double t) {
  constexpr std::uint64_t kHalfBits = 0x3FE0000000000000u;
  constexpr int kFractionBits = 52;
  const auto bits = std::bit_cast<std::uint64_t>(t);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t magnitude_bits = bits & ~kDoubleSignBit;
  const auto field = static_cast<int>(magnitude_bits >> kFractionBits);
  if (field >= 1023 + kFractionBits) return t;  // already whole
  if (field < 1023) {                           // |t| < 1, zeros and denormals included
    if (!negative) return magnitude_bits >= kHalfBits ? 1.0 : 0.0;
    if (magnitude_bits == 0) return t;                // -0 floors to -0 and keeps it
    return magnitude_bits <= kHalfBits ? 0.0 : -1.0;  // -1 + 1 is +0
  }
  const int shift = 1023 + kFractionBits - field;  // 1 .. 52 bits below the point
  const std::uint64_t significand =
      (magnitude_bits & 0x000FFFFFFFFFFFFFu) | (std::uint64_t{1} << kFractionBits);
  const std::uint64_t whole = significand >> shift;
  const std::uint64_t fraction = significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  // For a negative t, floor(t) is -(whole + 1) and adding one brings it back to -whole.
  // Up when fraction > half, or at the tie itself for a positive t; without a branch.
  const std::uint64_t rounded =
      whole + static_cast<std::uint64_t>(fraction + (negative ? 0u : 1u) > half);
  const auto magnitude = static_cast<double>(rounded);  // below 2^53: exact
  return negative ? -magnitude : magnitude;
}

// A 64-bit significand (top bit set) rounded to nearest, ties to even, to the 53 bits of a
// double: a carry out of the top gives 2^52 with one more in the exponent.
struct DoubleSignificand {
  std::uint64_t significand;
  int carry;
};
constexpr DoubleSignificand RoundTo53(std::uint64_t significand) {
  const std::uint64_t rest = significand & 0x7FF;
  std::uint64_t kept = significand >> 11;
  kept += detail::RoundUpToEven(kept, rest, 0x400);
  if (kept == (std::uint64_t{1} << 53)) return {std::uint64_t{1} << 52, 1};
  return {kept, 0};
}

// floor(b x 2^64 / 25) for b = 0 .. 24: the binary fraction of b / 25, truncated.
struct TwentyFifths {
  std::uint64_t fraction[25];
};
constexpr TwentyFifths MakeTwentyFifths() {
  TwentyFifths out{};
  for (unsigned b = 1; b < 25; ++b) {
    out.fraction[b] = detail::Uint128::FromWords(b, 0).DivideBy(25).quotient;
  }
  return out;
}
constexpr TwentyFifths kTwentyFifths = MakeTwentyFifths();

// r / 100 stored as a double, for a whole r from 1 to 2^53, with the given sign bit. This is
// the stages' division of r by 100 in extended followed by the store, because rounding r / 100
// first to 64 bits and then to 53 gives the correctly rounded double: the quotient is never a
// tie of 53 bits (r / 25 either terminates within 49 bits or not at all), and it stays at least
// 2^-53 / 25 of its binade away from every tie (the tie m has r - 25 m a non-zero multiple of
// 2^(E-53)), far beyond the 2^-64 that the 64-bit rounding moves it. Here r / 25 is formed as
// the whole quotient and a 64-bit binary fraction of the remainder from a table; the table's
// truncation moves it less than 16 units of the 64-bit significand's last place, against the
// 41 units (2^11 / 50) by which it misses every tie.
double HundredthOf(std::uint64_t r, std::uint64_t sign) {
  const std::uint64_t whole = r / 25;
  const auto remainder = static_cast<unsigned>(r - whole * 25);
  const std::uint64_t fraction = kTwentyFifths.fraction[remainder];
  // whole x 2^64 + fraction, shifted until its top bit is bit 127; high holds the top 64 bits.
  std::uint64_t high;
  bool sticky;
  int leading;
  if (whole != 0) {
    leading = std::countl_zero(whole);
    high = leading == 0 ? whole : (whole << leading) | (fraction >> (64 - leading));
    sticky = remainder != 0;
  } else {
    leading = 64 + std::countl_zero(fraction);
    high = fraction << (leading - 64);
    sticky = true;
  }
  const std::uint64_t rest = high & 0x7FF;
  std::uint64_t kept = high >> 11;
  // At the tie a sticky bit below it means more than half: up, as for an odd kept part.
  kept += detail::RoundUpToEven(kept | (sticky ? 1u : 0u), rest, 0x400);
  // r / 25 lies in [2^(63 - leading), 2^(64 - leading)), and r / 100 a quarter of that.
  int exponent = 61 - leading;
  if (kept == (std::uint64_t{1} << 53)) {
    kept >>= 1;
    ++exponent;
  }
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                               (kept & 0x000FFFFFFFFFFFFFu));
}

// ConvertLireToEuro on the integer significands, for a lire amount from 2^-1000 to below 2^56
// in magnitude. There every value of the stages is a normal double or extended, the product
// 100 q has at most 60 bits and so is exact before it is stored, and t stays below 2^52; the
// roundings are the stages' own (x / EuroRate to 64 bits, then 53; 100 q to 53; r / 100 to
// 64, then 53) and the half-up step is HalfUpUnits's. Returns false outside that domain.
bool LireToEuroOnSignificands(double lire, double& euro) {
  constexpr int kRateExponent = 10;  // 2^10 <= EuroRate < 2^11
  constexpr std::uint64_t kImplicitBit = std::uint64_t{1} << 52;
  const auto bits = std::bit_cast<std::uint64_t>(lire);
  const std::uint64_t sign = bits & kDoubleSignBit;
  const auto field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field < 1023 - 1000 || field >= 1023 + 56) return false;

  // q = x / EuroRate, rounded to 64 bits, then to 53: q = q53 x 2^(eq - 52).
  const std::uint64_t x53 = (bits & 0x000FFFFFFFFFFFFFu) | kImplicitBit;
  const amount_division::RoundedQuotient q64 = DivideSignificands(x53 << 11, kEuroRateDivisor);
  const DoubleSignificand q53 = RoundTo53(q64.significand);
  const int eq = field - 1023 - kRateExponent + q64.scale + q53.carry;

  // t = 100 q: the exact product has 59 or 60 bits; rounded to 53, t = t53 x 2^(et - 52).
  const std::uint64_t product = q53.significand * 100;
  const int excess = (product >> 59) != 0 ? 7 : 6;
  std::uint64_t t53 = product >> excess;
  const std::uint64_t dropped = product & ((std::uint64_t{1} << excess) - 1);
  const std::uint64_t half_unit = std::uint64_t{1} << (excess - 1);
  t53 += detail::RoundUpToEven(t53, dropped, half_unit);
  int et = eq + excess;
  if (t53 == (std::uint64_t{1} << 53)) {
    t53 = kImplicitBit;
    ++et;
  }

  // r, the half-up whole number, as a magnitude; its sign is the amount's unless it is zero.
  std::uint64_t r;
  if (et < 0) {
    // |t| < 1: t >= 0.5 gives 1, t < 0 gives -1 unless t >= -0.5 (-1 + 1 = +0).
    const bool at_least_half = et == -1;
    r = sign == 0 ? (at_least_half ? 1 : 0) : (at_least_half && t53 != kImplicitBit ? 1 : 0);
  } else {
    const int shift = 52 - et;  // 1 .. 52 bits below the point (et < 52 in this domain)
    const std::uint64_t whole = t53 >> shift;
    const std::uint64_t fraction = t53 & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    r = whole + static_cast<std::uint64_t>(fraction + (sign != 0 ? 0u : 1u) > half);
  }
  euro = r == 0 ? 0.0 : HundredthOf(r, sign);
  return true;
}

// v = euro x EuroRate of ConvertEuroToLire on the integer significands, for a euro amount
// from 2^-1000 to below 2^41 in magnitude, where the product and v are normal and |v| < 2^52.
// The exact product of the two 53-bit significands has 105 or 106 bits; it is rounded to 64
// bits and then to 53, to nearest with ties to even each time, as the stages' extended
// product and its store do. Returns false outside that domain.
bool EuroToLireProductOnSignificands(double euro, double& v) {
  constexpr std::uint64_t kImplicitBit = std::uint64_t{1} << 52;
  constexpr std::uint64_t kRate53 = (kEuroRateBits & 0x000FFFFFFFFFFFFFu) | kImplicitBit;
  constexpr int kRateExponent = 10;  // 2^10 <= EuroRate < 2^11
  const auto bits = std::bit_cast<std::uint64_t>(euro);
  const auto field = static_cast<int>((bits >> 52) & 0x7FF);
  if (field < 1023 - 1000 || field >= 1023 + 41) return false;

  const detail::Uint128 product =
      detail::Uint128::Product((bits & 0x000FFFFFFFFFFFFFu) | kImplicitBit, kRate53);
  const int top = static_cast<int>(product.High() >> 41);  // 2^104 <= product < 2^106
  int exponent = field - 1023 + kRateExponent + top;
  const int shift = 41 + top;  // the bits below the 64 kept
  std::uint64_t wide = (product >> shift).Low();
  const std::uint64_t dropped = product.Low() & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  wide += detail::RoundUpToEven(wide, dropped, half);
  if (wide == 0) {  // carried out of the 64 bits
    wide = 0x8000000000000000u;
    ++exponent;
  }
  const DoubleSignificand v53 = RoundTo53(wide);
  exponent += v53.carry;
  v = std::bit_cast<double>((bits & kDoubleSignBit) |
                            (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                            (v53.significand & 0x000FFFFFFFFFFFFFu));
  return true;
}

double StoreResult(Extended value) {
  FpFlags flags;
  const double stored = ToDouble(value, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return stored;
}

}  // namespace

// The stages of RoundDecimals with the exact middle done on the bits of t and the division by
// 100 through its reciprocal; the same results as RoundDecimalsSteps. A t that is infinite or
// NaN goes through the stages from the floor on, so its fault is raised where it belongs.
Extended RoundDecimalsFast(std::int32_t count, double value) {
  const Extended p = DecimalScale(count);
  const double t = ScaleToUnits(p, value);
  if (!IsFiniteDouble(t)) {
    const Extended f = FloorUnits(t);
    return UnscaleUnits(RoundedUnits(FractionOfUnits(t, f), f), p);
  }
  const double r = HalfUpUnits(t);
  if (count == 0) return ExtendedFromDouble(r);  // r / 1 is r itself
  FpFlags flags;
  const Extended r_wide = ExtendedFromDouble(r, flags);
  const Extended result =
      count == 2 ? DivideByFixed(r_wide, kPow10Divisors.divisor[2], flags) : Div(r_wide, p, flags);
  RaiseTrappedFaults(flags);
  return result;
}

LireToEuroSteps ConvertLireToEuroSteps(double lire) {
  LireToEuroSteps steps;
  steps.q = LireToEuroQuotient(lire);
  steps.rounding = RoundDecimalsSteps(2, steps.q);
  steps.euro = StoreResult(steps.rounding.result);
  return steps;
}

EuroToLireSteps ConvertEuroToLireSteps(double euro) {
  EuroToLireSteps steps;
  steps.v = EuroToLireProduct(euro);
  steps.rounding = RoundDecimalsSteps(0, steps.v);
  steps.lire = StoreResult(steps.rounding.result);
  return steps;
}

}  // namespace amount_steps

double ParseAmount(std::string_view text) {
  using namespace amount_steps;
  // The commonest texts are plain decimals: an optional sign, a non-zero digit, at most 19
  // digits with at most one mark among them, and nothing after them that could continue the
  // number. Then all digits are significant, M is all of them and k is minus the count after
  // the mark; rounding to nearest is symmetric, so the sign goes on last.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  if (p != end && (*p == '-' || *p == '+')) ++p;
  if (p != end && DigitValue(*p) - 1 < 9) {
    const char* const first = p;
    std::uint64_t m = 0;
    const char* const whole_end = end - p > 19 ? p + 19 : end;
    for (unsigned digit; p != whole_end && (digit = DigitValue(*p)) <= 9; ++p) m = m * 10 + digit;
    std::size_t decimals = 0;
    if (p != end && *p == '.') {
      const char* const point = ++p;
      const auto room = static_cast<std::ptrdiff_t>(19 - (point - 1 - first));
      const char* const fraction_end = end - p > room ? p + room : end;
      for (unsigned digit; p != fraction_end && (digit = DigitValue(*p)) <= 9; ++p) {
        m = m * 10 + digit;
      }
      decimals = static_cast<std::size_t>(p - point);
    }
    const bool continues =
        p != end && (DigitValue(*p) <= 9 || *p == '.' || *p == 'e' || *p == 'E');
    if (!continues) {
      FpFlags flags;
      double magnitude;
      if (decimals == 0) {
        magnitude = m < kTwoTo53 ? static_cast<double>(m)
                                 : ToDouble(ExtendedFromUint64(m), Rounding::Nearest, flags);
      } else {
        // M / 10^decimals lies between 10^-19 and 2^64: no range rule applies.
        magnitude = ToDouble(
            DivideByFixed(ExtendedFromUint64(m), kPow10Divisors.divisor[decimals], flags),
            Rounding::Nearest, flags);
      }
      return *begin == '-' ? -magnitude : magnitude;
    }
  }

  const ScannedAmount scanned = ScanText(text);
  switch (scanned.form) {
    case AmountForm::NoNumber:
    case AmountForm::Zeros: return SignedZero(scanned.negative);
    case AmountForm::Infinity: return SignedInfinity(scanned.negative);
    case AmountForm::NaN: return SignedQuietNaN(scanned.negative);
    case AmountForm::Digits: break;
  }

  // A whole product below 2^64 is exact in extended, so it is rounded once, straight to
  // double; below 2^53 even that rounding is exact.
  if (scanned.exponent >= -kMaxExponent && scanned.exponent <= kMaxExponent) {
    const std::int32_t k = scanned.Scale();
    if (k >= 0 && k < 20 && scanned.significand <= kWholePowers.limit[k]) {
      const std::uint64_t product = scanned.significand * kWholePowers.power[k];
      double magnitude;
      if (product < kTwoTo53) {
        magnitude = static_cast<double>(product);
      } else {
        FpFlags flags;
        magnitude = ToDouble(ExtendedFromUint64(product), Rounding::Nearest, flags);
      }
      return scanned.negative ? -magnitude : magnitude;
    }
    // M / 10^|k| for |k| < 32 lies between 10^-31 and 2^64: no range rule applies.
    if (k < 0 && k > -32) {
      FpFlags flags;
      const Extended quotient =
          DivideByFixed(ExtendedFromUint64(scanned.significand), kPow10Divisors.divisor[-k], flags);
      const double magnitude = ToDouble(quotient, Rounding::Nearest, flags);
      return scanned.negative ? -magnitude : magnitude;
    }
  }

  const ScaledAmount scaled = ScaleAmount(scanned);
  const NarrowedAmount narrowed = NarrowAmount(scaled.value);
  if (scaled.range_error || narrowed.range_error) errno = ERANGE;
  return narrowed.value;
}

Extended RoundDecimals(std::int32_t count, double value) {
  return amount_steps::RoundDecimalsFast(count, value);
}

// Both conversions run their stages inline while nothing traps and t stays finite, and start
// again through the separate stages otherwise, which then raise the fault at its own stage.
// The inline run computes the same values in the same order, so its result is the same.
double ConvertLireToEuro(double lire) {
  using namespace amount_steps;
  double euro;
  if (LireToEuroOnSignificands(lire, euro)) [[likely]] {
    return euro;
  }
  // q, t, f and r of a zero are all that zero, and so is r / 100.
  if ((std::bit_cast<std::uint64_t>(lire) << 1) == 0) return lire;
  return ConvertLireToEuroSteps(lire).euro;
}

double ConvertEuroToLire(double euro) {
  using namespace amount_steps;
  double v;
  if (!EuroToLireProductOnSignificands(euro, v)) [[unlikely]] {
    FpFlags flags;
    v = ToDouble(Mul(ExtendedFromDouble(euro, flags), kEuroRate, flags), Rounding::Nearest, flags);
    if (flags.invalid || flags.overflow || !IsFiniteDouble(v)) [[unlikely]] {
      return ConvertEuroToLireSteps(euro).lire;
    }
  }
  // r / 1 is r itself, and r stores exactly.
  return HalfUpUnits(v);
}

}  // namespace pavik
