/*
 * Reads amount text one byte at a time into a ScannedAmount. It skips leading white space and caps
 * how far it reads. It then takes an optional sign and one of three shapes: an INF or NAN word
 * after that sign, a run of zeros with no significant digit, or significant digits with at most
 * one mark and an optional exponent. M keeps only the first 19 significant digits.
 */
#include "core/detail/scan_amount.h"

#include <cstddef>
#include <cstdint>

namespace pavik::amount_steps {
namespace {

// Bytes from 0x80 up become 128..255 after the cast, so they never count as white space.
constexpr bool IsWhiteSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

}  // namespace

ScannedAmount ScanAmount(std::string_view text) {
  ScannedAmount out;
  const char* p = text.data();
  const char* const text_end = p + text.size();
  while (p != text_end && IsWhiteSpace(*p)) ++p;
  if (p == text_end) return out;
  // Every later loop stops at end, so bytes past kMaxExamined are never looked at.
  const char* const end =
      static_cast<std::size_t>(text_end - p) > kMaxExamined ? p + kMaxExamined : text_end;

  bool sign_read = false;
  if (*p == '+' || *p == '-') {
    out.negative = *p == '-';
    sign_read = true;
    ++p;
  }
  // A partial word such as "+IN" leaves the form NoNumber, with the sign kept.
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
  // For example, "00.0" ends here as Zeros, while "." or a lone "-" ends as NoNumber.
  if (p == end || DigitValue(*p) > 9) {
    out.form = any_digit ? AmountForm::Zeros : AmountForm::NoNumber;
    return out;
  }

  // p is at the first significant digit. Up to 19 digits in a row go straight into M; a mark
  // or a 20th digit goes on in the loop after.
  const bool mark_before_digits = mark_seen;
  const char* const run_begin = p;
  // At most 19 digits are read here, so m stays at or below 10^19 - 1 and fits in 64 bits.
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
      // Digits past the 19th are counted but not added to M, so Scale subtracts only 19 from the
      // count.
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
  // For "0.00123", P is -2, M is 123 and D is 3, so k = -2 - 3 = -5. For "12.5", P is 2 and D is
  // 3, so k = -1.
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
      // Once e reaches kExponentHold it stops growing, so it stays at most 999999 and cannot
      // overflow int32.
      if (e < kExponentHold) e = e * 10 + static_cast<std::int32_t>(digit);
    }
    out.exponent = negative_exponent ? -e : e;
  }
  return out;
}

}  // namespace pavik::amount_steps
