#include "core/amount.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "core/amount_steps.h"
#include "core/math_error.h"
#include "core/powers_of_ten.h"

namespace pavik {
namespace amount_steps {
namespace {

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

// 10^k and the largest M for which M x 10^k still fits in 64 bits, for the exact-product path.
constexpr std::uint64_t kUint64Pow10[20] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
    10000000000000000000u,
};
struct ProductLimits {
  std::uint64_t limit[20];
};
constexpr ProductLimits MakeProductLimits() {
  ProductLimits out{};
  for (int k = 0; k < 20; ++k) out.limit[k] = std::numeric_limits<std::uint64_t>::max() / kUint64Pow10[k];
  return out;
}
constexpr ProductLimits kProductLimits = MakeProductLimits();

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

constexpr bool IsWhiteSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

// The digit's value, or something above 9 for any other byte.
constexpr unsigned DigitValue(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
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

}  // namespace

ScannedAmount ScanAmount(std::string_view text) {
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

  // p is at the first significant digit.
  const bool mark_before_digits = mark_seen;
  std::uint64_t m = 0;
  std::int32_t count = 0;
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
    const Extended power = ScalePower(magnitude);
    value = k > 0 ? Mul(m, power, flags) : Div(m, power, flags);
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
  const double q =
      ToDouble(Div(ExtendedFromDouble(lire, flags), kEuroRate, flags), Rounding::Nearest, flags);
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
double StoreResult(Extended value) {
  FpFlags flags;
  const double stored = ToDouble(value, Rounding::Nearest, flags);
  RaiseTrappedFaults(flags);
  return stored;
}
}  // namespace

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
  const ScannedAmount scanned = ScanAmount(text);
  switch (scanned.form) {
    case AmountForm::NoNumber:
    case AmountForm::Zeros:
      return SignedZero(scanned.negative);
    case AmountForm::Infinity:
      return SignedInfinity(scanned.negative);
    case AmountForm::NaN:
      return SignedQuietNaN(scanned.negative);
    case AmountForm::Digits:
      break;
  }

  // A whole product below 2^64 is exact in extended, so it is rounded once, straight to
  // double; below 2^53 even that rounding is exact.
  if (scanned.exponent >= -kMaxExponent && scanned.exponent <= kMaxExponent) {
    const std::int32_t k = scanned.Scale();
    if (k >= 0 && k < 20 && scanned.significand <= kProductLimits.limit[k]) {
      const std::uint64_t product = scanned.significand * kUint64Pow10[k];
      double magnitude;
      if (product < kTwoTo53) {
        magnitude = static_cast<double>(product);
      } else {
        FpFlags flags;
        magnitude = ToDouble(ExtendedFromUint64(product), Rounding::Nearest, flags);
      }
      return scanned.negative ? -magnitude : magnitude;
    }
  }

  const ScaledAmount scaled = ScaleAmount(scanned);
  const NarrowedAmount narrowed = NarrowAmount(scaled.value);
  if (scaled.range_error || narrowed.range_error) errno = ERANGE;
  return narrowed.value;
}

Extended RoundDecimals(std::int32_t count, double value) {
  return amount_steps::RoundDecimalsSteps(count, value).result;
}

double ConvertLireToEuro(double lire) { return amount_steps::ConvertLireToEuroSteps(lire).euro; }

double ConvertEuroToLire(double euro) { return amount_steps::ConvertEuroToLireSteps(euro).lire; }

}  // namespace pavik
