#include "core/euro_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/conversion.h"
#include "core/decimal_digits.h"
#include "core/detail/conversion_fast.h"
#include "core/detail/conversion_steps.h"
#include "core/detail/double_format.h"
#include "core/detail/formed_digits.h"

namespace pavik {

using detail::ClampPrecision;

char* WriteGeneralNumberText(char* p, double value, int precision, char decimal_mark) {
  const int kept_precision = ClampPrecision(precision);
  const DecimalDigits d = ToDecimalDigits(value, kept_precision, std::nullopt);
  const int point = d.PointPosition;
  if (point == DecimalDigits::kInfinity || point == DecimalDigits::kNaN) {
    std::memcpy(p, point == DecimalDigits::kNaN ? "NAN" : "INF", 3);
    return p + 3;
  }
  const int k = d.length;
  const char* digits = d.digits.data();

  const bool scientific = point > kept_precision || point < -3;
  int exponent = point - 1;
  const unsigned exponent_magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  int exponent_digits = 1;
  for (unsigned rest = exponent_magnitude; rest >= 10; rest /= 10) ++exponent_digits;

  if (d.IsNegative) *p++ = '-';
  if (scientific) {
    *p++ = digits[0];
    if (k > 1) {
      *p++ = decimal_mark;
      std::memcpy(p, digits + 1, static_cast<std::size_t>(k - 1));
      p += k - 1;
    }
    *p++ = 'E';
    if (exponent < 0) *p++ = '-';
    char* const end = p + exponent_digits;
    char* q = end;
    for (unsigned rest = exponent_magnitude; q != p; rest /= 10)
      *--q = static_cast<char>('0' + rest % 10);
    return end;
  }
  if (point >= 1) {
    if (k >= point) {
      std::memcpy(p, digits, static_cast<std::size_t>(point));
      p += point;
      if (k > point) {
        *p++ = decimal_mark;
        std::memcpy(p, digits + point, static_cast<std::size_t>(k - point));
        p += k - point;
      }
    } else {
      std::memcpy(p, digits, static_cast<std::size_t>(k));
      std::memset(p + k, '0', static_cast<std::size_t>(point - k));
      p += point;
    }
    return p;
  }
  *p++ = '0';
  if (k > 0) {
    *p++ = decimal_mark;
    std::memset(p, '0', static_cast<std::size_t>(-point));
    p += -point;
    std::memcpy(p, digits, static_cast<std::size_t>(k));
    p += k;
  }
  return p;
}

void AppendGeneralNumberText(std::string& out, double value, int precision, char decimal_mark) {
  char text[kNumberTextRoom];
  const char* const end = WriteGeneralNumberText(text, value, precision, decimal_mark);
  out.append(text, static_cast<std::size_t>(end - text));
}

std::string GeneralNumberText(double value, int precision, char decimal_mark) {
  std::string text;
  AppendGeneralNumberText(text, value, precision, decimal_mark);
  return text;
}

namespace {

// The text after the integer part for each count of cents, in the byte order of StoreText: a
// byte left for the mark, the two digits, and in the fourth byte (past the text) the length
// that counts: 0 for no cents, 2 for a multiple of ten, else 3.
struct CentsTexts {
  std::uint32_t text[100];
};
constexpr CentsTexts MakeCentsTexts() {
  CentsTexts out{};
  for (std::uint32_t cents = 0; cents < 100; ++cents) {
    const std::uint32_t length = cents == 0 ? 0 : (cents % 10 == 0 ? 2 : 3);
    out.text[cents] = (('0' + cents / 10) << 8) | (('0' + cents % 10) << 16) | (length << 24);
  }
  return out;
}
constexpr CentsTexts kCentsTexts = MakeCentsTexts();

// The euro text of `cents` (below 10^15) hundredths, with a '-' before it when `negative` is 1:
// the integer part without its leading zeros, and the mark with one or two digits of cents
// unless they are zero. WriteWholeCents and WriteLireToEuroText write every fixed euro text
// through it.
inline char* WriteCents(char* p, std::uint64_t cents, std::uint64_t negative, char decimal_mark) {
  // The digits are formed in registers and each piece is one store of a fixed width, the
  // pointer moved on by what counts: no loop, and no branch on the amount's size but the rare
  // one past eight integer digits.
  *p = '-';
  p += negative;
  const std::uint64_t whole = cents / 100;
  const auto fraction = static_cast<std::uint32_t>(cents - whole * 100);
  const auto put_significant = [&p](std::uint32_t part) {  // part below 10^8
    const std::uint64_t digits = digit_text::EightDigitValues(part);
    const int zeros = digit_text::LeadingZeroDigits(digits);
    digit_text::StoreText(p, (digits + digit_text::kZeroCharacters) >> (8 * zeros));
    p += 8 - zeros;
  };
  if (whole >= 100000000u) [[unlikely]] {
    const auto high = static_cast<std::uint32_t>(whole / 100000000u);
    put_significant(high);
    digit_text::WriteEightDigits(p, static_cast<std::uint32_t>(whole - high * 100000000ull));
    p += 8;
  } else {
    put_significant(static_cast<std::uint32_t>(whole));
  }
  const std::uint32_t cents_text = kCentsTexts.text[fraction];
  digit_text::StoreText(p, cents_text | static_cast<unsigned char>(decimal_mark));
  return p + (cents_text >> 24);
}

// The euro text of a whole number of cents, from the double's bits alone; a null end for an
// amount outside the domain below, which takes the general steps.
//
// Domain: a = |euro| = m 2^q with 2^52 <= m < 2^53 and 2^-7 <= a < 2^44; c, the whole number
// nearest to 100 a, is below 10^15; and r = (100 a - c) / 2^q, a whole number since q <= -9,
// lies in -50..50, so that |a - c/100| <= 2^(q-1) <= 2^-53 a. The double nearest to c/100 for
// any c from 1 to 10^15 - 1 is in the domain: it is 0.0099... or more, below 10^13, and within
// half its ulp of c/100: every non-zero result of ConvertLireToEuro below 10^13 is. Zero, the
// other common result, is written here too: the general steps give it no digits and no sign.
//
// Claim: the general steps at precision 15 give DigitText = the digits of c without trailing
// zeros and PointPosition = (digits of c) - 2. The text is then c/100 in fixed notation: the
// integer part, and when the cents are not zero the mark and one or two digits.
//
// (1) The digit-count estimate E is the point of a or one less (it comes out too high only in
// two binades far below 2^-7), so E is -3..13, K = 18 - E is 5..21, 10^K is one exact factor
// and X = a 10^K lies in [10^17, 10^19).
// (2) P = X rounded to 64 bits is off by at most 2^-64 X < 0.55, and S = P rounded to a whole
// number by 0.5 more. If S < 10^18, s = S and the point p = E; otherwise s = S/10 rounded to
// 64 bits (0.06) and to a whole number (0.5), and p = E + 1. Either way |s - a 10^(18-p)| < 0.7,
// and s >= 10^17, since 10^17 and 10^18 are exact and every rounding is monotonic.
// s < 10^18 as well: otherwise S >= 10^19 - 5, X > 10^19 - 7 and 10^n (1 - 7e-19) < a < 10^n
// for n = E + 1. a < 10^13 - 0.008 (from c <= 10^15 - 1) rules out n >= 14; for n <= 13,
// |c/100 - 10^n| < 1.2e-16 10^n forces c = 10^(n+2), and then |r| < 7e-19 c / 2^q, about
// 7e-19 x 100 m < 0.7: a non-zero whole number below 1, which cannot be.
// (3) The cut at 15 digits looks at the 16th digit only, that is at whether the last three
// digits of s reach 500, so (carry included) its value is J 10^(p-15), |s - 1000 J| <= 500.
// (4) With a < 10^p from (2), |J 10^(p-15) - c/100| < (500 + 0.7) 10^(p-18) + 2^-53 a
// < 612 x 10^(p-18), less than one unit 10^(p-15) of the 15th digit.
// (5) p <= 13: p >= 14 would give a > (10^17 - 0.7) 10^(p-18) > 10^13 - 0.0001, against
// a < 10^13 - 0.008. So c/100 = c 10^(13-p) x 10^(p-15) is a whole number of those units,
// as J 10^(p-15) is; less than one unit apart, the two are equal.
// (6) 0.DigitText x 10^PointPosition with a non-zero first digit and no trailing zero is one
// record per value, so it is c/100's. PointPosition is -1..13: the layout is fixed. c is not
// zero, so IsNegative is the euro's sign.
//
// The tests hold this against the general steps, and against the same steps on the x87.
char* WriteWholeCents(char* p, double euro, char decimal_mark) {
  constexpr int kFractionBits = detail::DoubleFormat::kFractionBits;
  constexpr std::uint64_t kImplicitBit = detail::DoubleFormat::kImplicitBit;
  constexpr std::uint64_t kMaxCents = 1000000000000000u;  // 10^15
  const auto bits = std::bit_cast<std::uint64_t>(euro);
  if ((bits << 1) == 0) {
    *p = '0';
    return p + 1;
  }
  constexpr int kBias = detail::DoubleFormat::kBias;
  const int field = detail::DoubleFormat::Field(bits);
  if (field < kBias - 7 || field >= kBias + 44) return nullptr;
  const int shift = kBias + kFractionBits - field;  // -q: 9 .. 59
  const std::uint64_t hundred_m = ((bits & (kImplicitBit - 1)) | kImplicitBit) * 100;  // < 2^60
  const std::uint64_t cents = (hundred_m + (std::uint64_t{1} << (shift - 1))) >> shift;
  // r + 50 in 0..100, r taken modulo 2^64.
  if (cents >= kMaxCents || hundred_m - (cents << shift) + 50 > 100) return nullptr;

  return WriteCents(p, cents, bits >> 63, decimal_mark);
}

}  // namespace

char* WriteEuroText(char* out, double euro, char decimal_mark) {
  if (char* const end = WriteWholeCents(out, euro, decimal_mark)) return end;
  return WriteGeneralNumberText(out, euro, 15, decimal_mark);
}

namespace {

// Where the fast path declines: out of line, so that the common path needs no stack frame.
[[gnu::noinline]] char* WriteLireToEuroByStages(char* out, double lire, char decimal_mark) {
  return WriteEuroText(out, detail::ConvertLireToEuroSteps(lire).euro, decimal_mark);
}

}  // namespace

// The cents r of the conversion's fast path are below 4.7 x 10^14, and the double that
// ConvertLireToEuro stores for them (HundredthOf) is the one nearest to r / 100: one of
// WriteWholeCents' domain, which finds c = r in it and writes WriteCents' text of r. r = 0
// is +0 for either sign, "0". Where the fast path declines, the stages give the euro.
char* WriteLireToEuroText(char* out, double lire, char decimal_mark) {
  const auto bits = std::bit_cast<std::uint64_t>(lire);
  const detail::HalfUpRun r = detail::LireToEuroCents(bits);
  if (!r.Decided()) [[unlikely]] {
    return WriteLireToEuroByStages(out, lire, decimal_mark);
  }
  const std::uint64_t negative = (bits >> 63) & (r.magnitude != 0 ? 1u : 0u);
  return WriteCents(out, r.magnitude, negative, decimal_mark);
}

void AppendEuroText(std::string& out, double euro, const TRegionalSettings& settings) {
  char text[kNumberTextRoom];
  const char* const end = WriteEuroText(text, euro, settings.DecimalMark);
  out.append(text, static_cast<std::size_t>(end - text));
}

std::string FormatEuroText(double euro, const TRegionalSettings& settings) {
  std::string text;
  AppendEuroText(text, euro, settings);
  return text;
}

std::string FormatEuroText(double euro) { return FormatEuroText(euro, RegionalSettings); }

}  // namespace pavik
