// The facts of the IEEE 754 binary64 format (double) that the core works on by its bits, read
// with std::bit_cast: one sign bit, an 11-bit exponent field with bias 1023, 52 stored
// fraction bits under an implicit integer bit.
#pragma once

#include <cstdint>

namespace pavik::detail {

struct DoubleFormat {
  static constexpr int kFractionBits = 52;
  static constexpr int kExponentBits = 11;
  static constexpr int kBias = 1023;
  static constexpr int kMaxField = (1 << kExponentBits) - 1;  // infinities and NaNs
  static constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kImplicitBit = std::uint64_t{1} << kFractionBits;
  static constexpr std::uint64_t kFractionMask = kImplicitBit - 1;
  static constexpr std::uint64_t kInfinityBits = std::uint64_t{kMaxField} << kFractionBits;
  static constexpr std::uint64_t kQuietBit = kImplicitBit >> 1;
  static constexpr std::uint64_t kMaxFiniteBits = kInfinityBits - 1;
  // 2^53: every whole number below it is a double, and converts to one and back exactly.
  static constexpr std::uint64_t kExactWholeLimit = kImplicitBit << 1;
  // The least denormal is 2^kLeastDenormalExponent.
  static constexpr int kLeastDenormalExponent = 1 - kBias - kFractionBits;

  // A 64-bit significand whose top bit is the integer bit holds the double's 53 bits at its
  // top and kExtraBits more below them: what a store to double rounds away.
  static constexpr int kExtraBits = 64 - (kFractionBits + 1);
  static constexpr std::uint64_t kExtraMask = (std::uint64_t{1} << kExtraBits) - 1;
  static constexpr std::uint64_t kExtraHalf = std::uint64_t{1} << (kExtraBits - 1);

  // The biased exponent field of a double's bits.
  static constexpr int Field(std::uint64_t bits) {
    return static_cast<int>((bits >> kFractionBits) & kMaxField);
  }
};

static_assert(DoubleFormat::kExtraBits == 11 && DoubleFormat::kLeastDenormalExponent == -1074);
static_assert(DoubleFormat::kMaxFiniteBits == 0x7FEFFFFFFFFFFFFFu);

}  // namespace pavik::detail
