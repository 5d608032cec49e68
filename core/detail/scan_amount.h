// The first stage of ParseAmount: the amount text read into a plain record of sign, digits and
// exponent, with no arithmetic on the value yet. The record's value is M x 10^k, k = E + P -
// min(D, 19): at most 19 significant digits are kept, the rest truncated. ScanAmount never
// fails and never reads outside its text; any bytes, NUL and 0x80..0xFF included, are read.
// ParseAmount = ScanAmount (text -> sign, M, D, P, E) -> ScaleAmount (M x 10^k rounded to a
// 64-bit significand, k = E + P - min(D, 19)) -> NarrowAmount (the range rules to double), the
// last two in core/detail/scale_amount.h; the tests look inside each stage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/parse_amount.h"

namespace pavik::detail {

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

// The digit's value, or something above 9 for any other byte.
constexpr unsigned DigitValue(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

// Space, tab, line feed, vertical tab, form feed and carriage return; no byte from 0x80 up.
// Tested as one comparison for the bytes above the space, which an amount begins with.
constexpr bool IsWhiteSpace(char c) {
  constexpr std::uint64_t kWhiteBytes = (std::uint64_t{1} << 0x20) | (std::uint64_t{0x1F} << 0x09);
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 && ((kWhiteBytes >> byte) & 1u) != 0;
}

// Reads the text by the amount grammar. Never fails and never reads outside `text`. Inline:
// ParseAmount's whole cost for a short amount is this loop and the scaling after it.
[[gnu::always_inline]] inline ScannedAmount ScanAmount(std::string_view text) {
  ScannedAmount out;
  const char* p = text.data();
  const char* const text_end = p + text.size();
  while (p != text_end && IsWhiteSpace(*p)) ++p;
  if (p == text_end) return out;
  const char* const end = static_cast<std::size_t>(text_end - p) > kAmountTextExamined
                              ? p + kAmountTextExamined
                              : text_end;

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

  // Zeros ahead of the first significant digit, on either side of the mark; most amounts
  // begin with a significant digit and have none.
  bool any_digit = false;
  bool mark_seen = false;
  std::int32_t zeros_after_mark = 0;
  if (p == end || DigitValue(*p) - 1 > 8) {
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
  }

  // p is at the first significant digit. Up to 19 digits in a row go straight into M, and so
  // do the digits right after a mark that follows them, while M has room; a second mark or a
  // 20th digit goes on in the loop after.
  const bool mark_before_digits = mark_seen;
  const char* const run_begin = p;
  const char* const run_end = end - p > kMaxSignificantDigits ? p + kMaxSignificantDigits : end;
  std::uint64_t m = 0;
  for (; p != run_end && DigitValue(*p) <= 9; ++p) m = m * 10 + DigitValue(*p);
  auto count = static_cast<std::int32_t>(p - run_begin);
  std::int32_t point = -1;
  if (p != end && *p == '.' && !mark_seen) {
    mark_seen = true;
    point = count;
    const char* const fraction_begin = ++p;
    const auto room = static_cast<std::ptrdiff_t>(kMaxSignificantDigits - count);
    const char* const fraction_end = end - p > room ? p + room : end;
    for (; p != fraction_end && DigitValue(*p) <= 9; ++p) m = m * 10 + DigitValue(*p);
    count += static_cast<std::int32_t>(p - fraction_begin);
  }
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

}  // namespace pavik::detail
