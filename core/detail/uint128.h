// Uint128: the 128-bit unsigned integer of the core's arithmetic, with the few operations it
// needs: the full product of two 64-bit words (also with a 128-bit addend, MultiplyAdd),
// addition and subtraction modulo 2^128 (the carry between the words included), shifts by 0 to
// 127 places, comparison, and the division of a 128-bit value by a 64-bit divisor above its
// high word; and, for callers whose error bound allows for it, the high word of a product to
// within two below (ProductHigh).
//
// Two implementations with one interface, both always compiled where they can be:
// - PortableUint128: two 64-bit words in standard C++, for every compiler and processor;
// - NativeUint128: the compiler's unsigned __int128 (a GNU extension found on 64-bit targets),
//   only where __SIZEOF_INT128__ says it exists.
// Uint128 is the native one where it exists, unless PAVIK_PORTABLE_UINT128 is defined (the
// CMake option of that name), and the portable one everywhere else. The tests hold the two
// against each other bit for bit.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

#include "core/detail/assert.h"

#if defined(__SIZEOF_INT128__)
#define PAVIK_NATIVE_UINT128_AVAILABLE 1
#endif
#if defined(PAVIK_NATIVE_UINT128_AVAILABLE) && !defined(PAVIK_PORTABLE_UINT128)
#define PAVIK_USES_NATIVE_UINT128 1
#endif

namespace pavik::detail {

// The quotient and remainder of a 128-bit value by a 64-bit divisor, both below the divisor's
// reach: quotient < 2^64 because the high word was below the divisor.
struct WordQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

class PortableUint128 {
 public:
  constexpr PortableUint128() = default;
  // Widening from one word is implicit, as for the built-in integers.
  constexpr PortableUint128(std::uint64_t low) : low_(low) {}
  static constexpr PortableUint128 FromWords(std::uint64_t high, std::uint64_t low) {
    PortableUint128 out;
    out.high_ = high;
    out.low_ = low;
    return out;
  }

  constexpr std::uint64_t High() const { return high_; }
  constexpr std::uint64_t Low() const { return low_; }

  // a x b, exact. Four 32 x 32-bit products; the middle sum cannot overflow:
  // (2^32 - 1) + (2^32 - 1) + (2^32 - 1)^2 = 2^64 - 1.
  static constexpr PortableUint128 Product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    const std::uint64_t a_low = a & kLow32;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & kLow32;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t high_high = a_high * b_high;
    const std::uint64_t middle = (low_low >> 32) + (low_high & kLow32) + high_low;
    return FromWords(high_high + (low_high >> 32) + (middle >> 32),
                     (middle << 32) | (low_low & kLow32));
  }

  // a x b + (addend_high:addend_low), modulo 2^128 (exact when the sum fits). The low addend
  // word enters the partial products, so no carry is taken between words afterwards; no sum
  // overflows: (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
  static constexpr PortableUint128 MultiplyAdd(std::uint64_t a, std::uint64_t b,
                                               std::uint64_t addend_high,
                                               std::uint64_t addend_low) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    const std::uint64_t a_low = a & kLow32;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & kLow32;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low + (addend_low & kLow32);
    const std::uint64_t high_low = a_high * b_low + (low_low >> 32) + (addend_low >> 32);
    const std::uint64_t low_high = a_low * b_high + (high_low & kLow32);
    return FromWords(a_high * b_high + (high_low >> 32) + (low_high >> 32) + addend_high,
                     (low_high << 32) | (low_low & kLow32));
  }

  // The high word of a x b, or up to two less: three of the four 32 x 32-bit products, the
  // low halves of the two middle ones dropped with the low one. What is left out is below
  // 3 x 2^64, so the word lies in [high - 2, high]. For callers whose bound allows for it.
  static constexpr std::uint64_t ProductHigh(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t a_low = a & 0xFFFFFFFFu;
    const std::uint64_t b_low = b & 0xFFFFFFFFu;
    return a_high * b_high + ((a_low * b_high) >> 32) + ((a_high * b_low) >> 32);
  }

  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    const std::uint64_t carry = low < a.low_ ? 1 : 0;
    return FromWords(a.high_ + b.high_ + carry, low);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
    const std::uint64_t borrow = a.low_ < b.low_ ? 1 : 0;
    return FromWords(a.high_ - b.high_ - borrow, a.low_ - b.low_);
  }
  constexpr PortableUint128 operator~() const { return FromWords(~high_, ~low_); }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
    return FromWords(a.high_ | b.high_, a.low_ | b.low_);
  }

  // Shifts by 0 to 127 places, as for the built-in integers.
  friend constexpr PortableUint128 operator<<(PortableUint128 a, int count) {
    PAVIK_ASSERT(count >= 0 && count < 128);
    if (count == 0) return a;
    if (count >= 64) return FromWords(a.low_ << (count - 64), 0);
    return FromWords((a.high_ << count) | (a.low_ >> (64 - count)), a.low_ << count);
  }
  friend constexpr PortableUint128 operator>>(PortableUint128 a, int count) {
    PAVIK_ASSERT(count >= 0 && count < 128);
    if (count == 0) return a;
    if (count >= 64) return FromWords(0, a.high_ >> (count - 64));
    return FromWords(a.high_ >> count, (a.low_ >> count) | (a.high_ << (64 - count)));
  }
  constexpr PortableUint128& operator<<=(int count) { return *this = *this << count; }

  friend constexpr bool operator==(PortableUint128, PortableUint128) = default;
  friend constexpr std::strong_ordering operator<=>(PortableUint128 a, PortableUint128 b) {
    return a.high_ != b.high_ ? a.high_ <=> b.high_ : a.low_ <=> b.low_;
  }

  // Leading zero bits, 128 for zero.
  constexpr int CountLeadingZeros() const {
    return high_ != 0 ? std::countl_zero(high_) : 64 + std::countl_zero(low_);
  }

  // This value divided by `divisor`, for High() < divisor (so the quotient fits one word).
  // Two steps of schoolbook division by 32-bit digits after normalising the divisor's top bit
  // (Knuth, TAOCP vol. 2, 4.3.1, algorithm D): each quotient digit is estimated from the top
  // digits and corrected at most twice.
  constexpr WordQuotient DivideBy(std::uint64_t divisor) const {
    PAVIK_ASSERT(high_ < divisor);
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    const std::uint64_t d = divisor << shift;
    const std::uint64_t top = shift == 0 ? high_ : (high_ << shift) | (low_ >> (64 - shift));
    const std::uint64_t bottom = low_ << shift;
    const std::uint64_t d_high = d >> 32;
    const std::uint64_t d_low = d & (kBase - 1);
    const std::uint64_t digits[2] = {bottom >> 32, bottom & (kBase - 1)};
    std::uint64_t rest = top;  // below d
    std::uint64_t quotient = 0;
    for (const std::uint64_t digit : digits) {
      std::uint64_t q = rest / d_high;
      std::uint64_t r = rest - q * d_high;
      while (q >= kBase || q * d_low > ((r << 32) | digit)) {
        --q;
        r += d_high;
        if (r >= kBase) break;
      }
      // (rest, digit) - q d is below d: the digit is exact now. Computed modulo 2^64.
      rest = ((rest << 32) | digit) - q * d;
      quotient = (quotient << 32) | q;
    }
    return {quotient, rest >> shift};
  }

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(PAVIK_NATIVE_UINT128_AVAILABLE)

class NativeUint128 {
  __extension__ typedef unsigned __int128 Word;

 public:
  constexpr NativeUint128() = default;
  constexpr NativeUint128(std::uint64_t low) : value_(low) {}
  static constexpr NativeUint128 FromWords(std::uint64_t high, std::uint64_t low) {
    return Of((Word{high} << 64) | low);
  }

  constexpr std::uint64_t High() const { return static_cast<std::uint64_t>(value_ >> 64); }
  constexpr std::uint64_t Low() const { return static_cast<std::uint64_t>(value_); }

  static constexpr NativeUint128 Product(std::uint64_t a, std::uint64_t b) {
    return Of(Word{a} * b);
  }

  static constexpr NativeUint128 MultiplyAdd(std::uint64_t a, std::uint64_t b,
                                             std::uint64_t addend_high, std::uint64_t addend_low) {
    return Of(Word{a} * b + ((Word{addend_high} << 64) | addend_low));
  }

  // The high word of a x b, exact (the portable type's may be up to two less).
  static constexpr std::uint64_t ProductHigh(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>((Word{a} * b) >> 64);
  }

  friend constexpr NativeUint128 operator+(NativeUint128 a, NativeUint128 b) {
    return Of(a.value_ + b.value_);
  }
  friend constexpr NativeUint128 operator-(NativeUint128 a, NativeUint128 b) {
    return Of(a.value_ - b.value_);
  }
  constexpr NativeUint128 operator~() const { return Of(~value_); }
  friend constexpr NativeUint128 operator|(NativeUint128 a, NativeUint128 b) {
    return Of(a.value_ | b.value_);
  }
  friend constexpr NativeUint128 operator<<(NativeUint128 a, int count) {
    PAVIK_ASSERT(count >= 0 && count < 128);
    return Of(a.value_ << count);
  }
  friend constexpr NativeUint128 operator>>(NativeUint128 a, int count) {
    PAVIK_ASSERT(count >= 0 && count < 128);
    return Of(a.value_ >> count);
  }
  constexpr NativeUint128& operator<<=(int count) { return *this = *this << count; }

  friend constexpr bool operator==(NativeUint128, NativeUint128) = default;
  friend constexpr std::strong_ordering operator<=>(NativeUint128 a, NativeUint128 b) {
    return a.value_ <=> b.value_;
  }

  constexpr int CountLeadingZeros() const {
    const std::uint64_t high = High();
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(Low());
  }

  constexpr WordQuotient DivideBy(std::uint64_t divisor) const {
    PAVIK_ASSERT(High() < divisor);
    const auto quotient = static_cast<std::uint64_t>(value_ / divisor);
    return {quotient, Low() - quotient * divisor};
  }

 private:
  static constexpr NativeUint128 Of(Word value) {
    NativeUint128 out;
    out.value_ = value;
    return out;
  }
  Word value_ = 0;
};

#endif

#if defined(PAVIK_USES_NATIVE_UINT128)
using Uint128 = NativeUint128;
#else
using Uint128 = PortableUint128;
#endif

}  // namespace pavik::detail
