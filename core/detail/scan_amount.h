// The first stage of ParseAmount: the amount text read into a plain record of sign, digits and
// exponent, with no arithmetic on the value yet. The record's value is M x 10^k, k = E + P -
// min(D, 19): at most 19 significant digits are kept, the rest truncated. ScanAmount never
// fails and never reads outside its text; any bytes, NUL and 0x80..0xFF included, are read.
// The runs of significant digits are read eight bytes at a time: a word's digits are found and
// valued without a branch for each, and a word that would pass the end of what is examined is
// assembled from the bytes before that end.
// ParseAmount = ScanAmount (text -> sign, M, D, P, E) -> ScaleAmount (M x 10^k rounded to a
// 64-bit significand, k = E + P - min(D, 19)) -> NarrowAmount (the range rules to double), the
// last two in core/detail/scale_amount.h; the tests look inside each stage.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/decimal_digits.h"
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
  // The first byte the reading did not take: every byte before it is white space before the
  // amount or a character of the amount (sign, digit, mark, exponent letter, sign and digits,
  // a letter of INF or NAN), and the text cut anywhere from here on reads the same.
  const char* stop = nullptr;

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

// Digit runs a word at a time. A word holds eight bytes of the text, the first in its lowest
// byte on every processor, so that the arithmetic below gives the same bits everywhere.
namespace amount_word {

inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The bytes at `at` that fill a Word, as a number whose lowest byte is the first of them.
template <typename Word>
inline Word LoadBytes(const char* at) {
  Word bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) {
    Word swapped = 0;
    for (std::size_t i = 0; i < sizeof bytes; ++i, bytes >>= 8) {
      swapped = static_cast<Word>((swapped << 8) | (bytes & 0xFF));
    }
    bytes = swapped;
  }
  return bytes;
}

// The eight bytes at `at`, or the `readable` bytes there when the text has fewer than eight
// left, with zeros after them: no byte at or past `at + readable` is read. A short word is
// made of two loads that overlap (the first four bytes and the last four), or for fewer than
// four of the first, middle and last byte, each put in its place.
inline std::uint64_t Load(const char* at, std::ptrdiff_t readable) {
  if (readable >= 8) [[likely]]
    return LoadBytes<std::uint64_t>(at);
  if (readable >= 4) {
    const std::uint64_t last = LoadBytes<std::uint32_t>(at + readable - 4);
    return LoadBytes<std::uint32_t>(at) | (last << (8 * (readable - 4)));
  }
  if (readable <= 0) return 0;
  const std::ptrdiff_t middle = readable / 2;
  return std::uint64_t{static_cast<unsigned char>(at[0])} |
         (std::uint64_t{static_cast<unsigned char>(at[middle])} << (8 * middle)) |
         (std::uint64_t{static_cast<unsigned char>(at[readable - 1])} << (8 * (readable - 1)));
}

// Each byte less '0': a digit's byte becomes its value, and every other byte a value above 9.
constexpr std::uint64_t Values(std::uint64_t word) { return word ^ (kOnes * '0'); }

// The digits at the start of the word, 0..8, from Values(word). A byte's value is 10 or more
// when its high bit is set or it reaches 128 once 118 is added; a sum may carry into the next
// byte only from a byte of 138 or more, which is flagged itself, so the lowest byte flagged is
// always the first that is no digit.
constexpr int LeadingDigits(std::uint64_t values) {
  const std::uint64_t above_nine = ((values + kOnes * (128 - 10)) | values) & kHighBits;
  return std::countr_zero(above_nine) >> 3;
}

// The number that the first `count` (0..8) digit values of `values` spell, the first digit
// the most significant. The digits are shifted up to the top of the word (in two steps, so
// that a count of 0 shifts everything out), leaving zeros before them; then each pair of
// bytes becomes its two-digit number in the lower byte (10 x the first + the second, below
// 100, so no byte carries), and two multiplications gather the four pairs into the upper
// half: pairs 0 and 2 (bytes 0 and 4) times 100 + 10^6 x 2^32, pairs 1 and 3 (bytes 2 and 6)
// times 1 + 10^4 x 2^32, which leaves 10^6 p0 + 10^4 p1 + 100 p2 + p3 above bit 32 (at most
// 99999999) and below it sums that stay below 2^32.
constexpr std::uint32_t Number(std::uint64_t values, int count) {
  const int half_shift = 32 - 4 * count;
  std::uint64_t digits = (values << half_shift) << half_shift;
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFu;
  return static_cast<std::uint32_t>(
      ((digits & kPairs) * (100 + (std::uint64_t{1000000} << 32)) +
       ((digits >> 16) & kPairs) * (1 + (std::uint64_t{10000} << 32))) >>
      32);
}

}  // namespace amount_word

// The run of digits at `p`, at most `room` of them and none at or past `end`, read into `m`
// (m x 10 + digit for each). Returns the first byte after the run.
[[gnu::always_inline]] inline const char* ReadDigitRun(const char* p, const char* end,
                                                       std::int32_t room, std::uint64_t& m) {
  for (;;) {
    const std::uint64_t values = amount_word::Values(amount_word::Load(p, end - p));
    const int found = amount_word::LeadingDigits(values);
    const int count = found < room ? found : room;
    m = m * digit_text::kPowersOfTen.power[count] + amount_word::Number(values, count);
    p += count;
    if (count < 8) return p;
    room -= 8;
  }
}

// The rest of ScanAmount from the first significant digit at `p`, with what was read before it:
// `mark_before_digits` when a mark came before the digits, and then the zeros between the mark
// and the first digit. Inline in both places: where an amount begins with a significant digit
// there was no mark, and the compiler drops what depends on one.
[[gnu::always_inline]] inline ScannedAmount ScanSignificantDigits(ScannedAmount out, const char* p,
                                                                  const char* end,
                                                                  const bool mark_before_digits,
                                                                  std::int32_t zeros_after_mark) {
  bool mark_seen = mark_before_digits;
  // p is at the first significant digit. Up to 19 digits in a row go straight into M, and so
  // do the digits right after a mark that follows them, while M has room; a second mark or a
  // 20th digit goes on in the loop after.
  const char* const run_begin = p;
  // The run's first word, where M has room for every digit: most amounts end in it.
  const std::uint64_t first_values = amount_word::Values(amount_word::Load(p, end - p));
  const int first_count = amount_word::LeadingDigits(first_values);
  std::uint64_t m = amount_word::Number(first_values, first_count);
  p += first_count;
  if (first_count == 8) [[unlikely]]
    p = ReadDigitRun(p, end, kMaxSignificantDigits - 8, m);
  auto count = static_cast<std::int32_t>(p - run_begin);
  std::int32_t point = -1;
  if (p != end && *p == '.' && !mark_seen) {
    mark_seen = true;
    point = count;
    const char* const fraction_begin = ++p;
    p = ReadDigitRun(p, end, kMaxSignificantDigits - count, m);
    count += static_cast<std::int32_t>(p - fraction_begin);
  }
  // Only a run that M had no more room for can be followed by a digit, or by a mark that may
  // still be read; any other run stopped at the byte that ends the number.
  if (count >= kMaxSignificantDigits) [[unlikely]] {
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
  }
  out.form = AmountForm::Digits;
  out.significand = m;
  out.digit_count = count;
  out.point = mark_before_digits ? -zeros_after_mark : (point >= 0 ? point : count);
  out.stop = p;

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
    out.stop = q;
  }
  return out;
}

// Reads the text by the amount grammar. Never fails and never reads outside `text`. Inline:
// ParseAmount's whole cost for a short amount is this scan and the scaling after it.
[[gnu::always_inline]] inline ScannedAmount ScanAmount(std::string_view text) {
  ScannedAmount out;
  const char* p = text.data();
  const char* const text_end = p + text.size();
  while (p != text_end && IsWhiteSpace(*p)) ++p;
  if (p == text_end) {
    out.stop = p;
    return out;
  }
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
    // The word that its first letter begins, read as far as it matches.
    const bool infinity = *p == 'I';
    const char* const word = infinity ? "INF" : "NAN";
    std::ptrdiff_t matched = 0;
    while (matched < 3 && p + matched != end && p[matched] == word[matched]) ++matched;
    if (matched == 3) out.form = infinity ? AmountForm::Infinity : AmountForm::NaN;
    out.stop = p + matched;
    return out;
  }

  // Zeros ahead of the first significant digit, on either side of the mark; most amounts
  // begin with a significant digit and have none.
  if (p != end && DigitValue(*p) - 1 <= 8) [[likely]]
    return ScanSignificantDigits(out, p, end, false, 0);
  // The zeros before the mark, the mark, and the zeros after it, each run on its own.
  const char* const zeros_begin = p;
  while (p != end && *p == '0') ++p;
  bool any_digit = p != zeros_begin;
  bool mark_seen = false;
  std::int32_t zeros_after_mark = 0;
  if (p != end && *p == '.') {
    mark_seen = true;
    const char* const fraction_begin = ++p;
    while (p != end && *p == '0') ++p;
    zeros_after_mark = static_cast<std::int32_t>(p - fraction_begin);
    any_digit = any_digit || zeros_after_mark != 0;
  }
  if (p == end || DigitValue(*p) > 9) {
    out.form = any_digit ? AmountForm::Zeros : AmountForm::NoNumber;
    out.stop = p;
    return out;
  }

  return ScanSignificantDigits(out, p, end, mark_seen, zeros_after_mark);
}

}  // namespace pavik::detail
