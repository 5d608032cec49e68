// Decimal digits of a double, the first step of both result texts.
//
// ToDecimalDigits forms 18 significant digits of a double (widened exactly to extended) by
// scaling with at most three rounded powers of ten in 64-bit-significand arithmetic, then
// rounds them half away from zero to the precision or decimals asked for, looking only at the
// first dropped digit. Nothing here fails.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/detail/formed_digits.h"

namespace pavik {

struct DecimalDigits {
  // The magnitude is 0.DigitText x 10^PointPosition. DigitText never ends in '0' and is empty
  // for zero, and then PointPosition is 0: every zero record is the default one, or that with
  // IsNegative set for a negative value rounded down to no digits (a zero from fewer than no
  // digits to keep is not negative). PointPosition 32767 marks an infinity, -32768 a NaN
  // (both with no digits).
  // The digit-count estimate can come out one too high (in the binades of 2^-877 and 2^-681,
  // just below 10^-264 and 10^-205); the digits then begin with a '0', which counts among
  // the precision's digits, and PointPosition is one more than the value's own.
  std::array<char, 18> digits{};
  std::uint8_t length = 0;
  std::int16_t PointPosition = 0;
  bool IsNegative = false;

  static constexpr std::int16_t kInfinity = 32767;
  static constexpr std::int16_t kNaN = -32768;

  std::string_view DigitText() const { return {digits.data(), length}; }

  // Field by field: what lies past DigitText is always cleared, so equal records are equal.
  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// precision: 2..18 (others are taken as the nearer end). decimals: digits to keep after the
// decimal point, or no limit; when fewer than none are left the result is zero.
DecimalDigits ToDecimalDigits(double value, int precision, std::optional<int> decimals);

// Whole numbers as digit text, for the result texts' steps that write a whole number directly:
// fixed-width pieces with no loop, then the significant digits taken by their count.
namespace digit_text {

// 10^0 .. 10^19.
struct PowersOfTen {
  std::uint64_t power[20];
};
constexpr PowersOfTen MakePowersOfTen() {
  PowersOfTen out{};
  std::uint64_t power = 1;
  for (auto& entry : out.power) {
    entry = power;
    power *= 10;
  }
  return out;
}
inline constexpr PowersOfTen kPowersOfTen = MakePowersOfTen();

// Digits formed in a register: a word holds up to eight bytes of text, the first character in
// its lowest byte, whatever the processor's byte order (StoreText puts them in that order).
// Each split of a number into parts (by 10^4, 100, 10) is one multiplication by a reciprocal
// for every lane of the word at once, so no digit goes through memory before its final store.

// '0' in every byte: digit values 0..9 plus this are their characters.
inline constexpr std::uint64_t kZeroCharacters = 0x3030303030303030u;

// Stores the `sizeof word` bytes of `word` at `out`, its lowest byte first.
template <typename Word>
inline void StoreText(char* out, Word word) {
  if constexpr (std::endian::native == std::endian::big) {
    Word reversed = 0;
    for (std::size_t i = 0; i < sizeof word; ++i, word >>= 8) {
      reversed = static_cast<Word>((reversed << 8) | (word & 0xFF));
    }
    word = reversed;
  }
  std::memcpy(out, &word, sizeof word);
}

// `value` below 10^8 as eight digit values 0..9, leading zeros included, the first in the
// lowest byte. 10486 / 2^20 is 1/100 to within 2.3e-7, close enough for every lane below
// 10^4 (9999 x 2.3e-7 < 1/100); 103 / 2^10 is 1/10 to within 5.9e-4, close enough below 100.
// No lane's product reaches the next lane: 9999 x 10486 < 2^27 and 99 x 103 < 2^14.
inline std::uint64_t EightDigitValues(std::uint32_t value) {
  const std::uint32_t high = value / 10000;
  const std::uint64_t fours = high | (std::uint64_t{value - high * 10000} << 32);
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((fours - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  return tens | ((pairs - tens * 10) << 8);
}

// The zero digits before the first significant one of EightDigitValues' word, 0..7: the last
// digit always counts, so that 0 keeps one digit.
inline int LeadingZeroDigits(std::uint64_t digit_values) {
  return std::countr_zero(digit_values | (std::uint64_t{1} << 56)) >> 3;
}

// `value` below 10^8 as exactly eight digits, leading zeros included.
inline void WriteEightDigits(char* out, std::uint32_t value) {
  StoreText(out, EightDigitValues(value) + kZeroCharacters);
}

}  // namespace digit_text

}  // namespace pavik
