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

// The digit's value, or something above 9 for any other byte.
constexpr unsigned DigitValue(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

}  // namespace pavik::amount_steps
