// The facts of the 80-bit extended format that the arithmetic works on by its bits: a 16-bit
// word of sign and 15-bit exponent field with bias 16383 above a 64-bit significand whose top
// bit is the explicit integer bit.
#pragma once

#include <cstdint>

namespace pavik::detail {

struct ExtendedFormat {
  static constexpr int kSignificandBits = 64;
  static constexpr int kExponentBits = 15;
  static constexpr int kBias = (1 << (kExponentBits - 1)) - 1;
  // The exponent field: all ones for infinities and NaNs, and the mask of the field in the
  // sign-and-exponent word, whose top bit is the sign.
  static constexpr std::uint16_t kMaxField = (1u << kExponentBits) - 1;
  static constexpr std::uint16_t kMaxFiniteField = kMaxField - 1;
  static constexpr std::uint16_t kSignBit = 1u << kExponentBits;
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << (kSignificandBits - 1);
  // A NaN's quiet bit, below the integer bit; the two alone make the default quiet NaN's
  // significand.
  static constexpr std::uint64_t kQuietBit = kIntegerBit >> 1;
  static constexpr std::uint64_t kQuietNaNSignificand = kIntegerBit | kQuietBit;
};

static_assert(ExtendedFormat::kBias == 16383 && ExtendedFormat::kMaxField == 0x7FFF);
static_assert(ExtendedFormat::kQuietNaNSignificand == 0xC000000000000000u);

}  // namespace pavik::detail
