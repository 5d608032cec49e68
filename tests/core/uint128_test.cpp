// The 128-bit integer of the core: the portable two-word type on its own (worked values and
// the identities that tie its operations together, on every target), and, where the compiler
// has unsigned __int128, the portable and the native type against each other bit for bit on
// the same operands.
#include "core/detail/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pavik::detail {
namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

using P = PortableUint128;

struct ProductCase {
  std::uint64_t a, b, high, low;
  const char* why;
};

TEST(PortableUint128, Products) {
  const ProductCase kCases[] = {
      {0, kAllOnes, 0, 0, "zero"},
      {1, kAllOnes, 0, kAllOnes, "one"},
      {kAllOnes, kAllOnes, kAllOnes - 1, 1, "largest: (2^64 - 1)^2 = 2^128 - 2^65 + 1"},
      {kTop, 2, 1, 0, "a carry out of the low word"},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFE00000001u, "32-bit halves only"},
      {0x100000000u, 0x100000000u, 1, 0, "the middle sum lands in the high word"},
      {0xFFFFFFFF00000000u, 0x00000000FFFFFFFFu, 0xFFFFFFFE, 0x100000000u,
       "high half times low half"},
      {0xDE0B6B3A76400000u, 0x8AC7230489E80000u, 0x785EE10D5DA46D90u, 0x0F436A0000000000u,
       "the significands of 10^18 and 10^19"},
  };
  for (const ProductCase& c : kCases) {
    const P product = P::Product(c.a, c.b);
    EXPECT_EQ(product.High(), c.high) << c.why;
    EXPECT_EQ(product.Low(), c.low) << c.why;
  }
}

TEST(PortableUint128, DivisionsOfWorkedValues) {
  struct Case {
    std::uint64_t high, low, divisor, quotient, remainder;
    const char* why;
  };
  const Case kCases[] = {
      {0, 100, 7, 14, 2, "one word"},
      {1, 0, 25, 0x0A3D70A3D70A3D70u, 16, "2^64 / 25"},
      {kAllOnes - 1, kAllOnes, kAllOnes, kAllOnes, kAllOnes - 1, "the largest quotient"},
      {~kTop, kAllOnes, kTop, kAllOnes, kTop - 1, "2^128 - 1 - 2^127 over 2^63"},
      {0, 0, 3, 0, 0, "zero"},
      {5, 0, 6, 0xD555555555555555u, 2, "a divisor without its top bit: normalised first"},
  };
  for (const Case& c : kCases) {
    const WordQuotient result = P::FromWords(c.high, c.low).DivideBy(c.divisor);
    EXPECT_EQ(result.quotient, c.quotient) << c.why;
    EXPECT_EQ(result.remainder, c.remainder) << c.why;
  }
}

// Random words, with the shapes that trip carries and quotient-digit corrections: ones and
// zeros in runs, words just below and above a power of two.
std::uint64_t Word(std::mt19937_64& random) {
  const std::uint64_t bits = random();
  switch (random() % 6) {
    case 0:
      return bits >> (random() % 64);
    case 1:
      return kAllOnes << (random() % 64);
    case 2:
      return kAllOnes - random() % 4;
    case 3:
      return (std::uint64_t{1} << (random() % 64)) + random() % 3 - 1;
    default:
      return bits;
  }
}

TEST(PortableUint128, OperationsAgreeWithEachOther) {
  std::mt19937_64 random(0x1936270u);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = Word(random);
    const std::uint64_t b = Word(random);
    const P product = P::Product(a, b);
    ASSERT_EQ(product.Low(), a * b);
    ASSERT_EQ(product, P::Product(b, a));
    // a (b + 1) = a b + a, through the carry between the words.
    if (b != kAllOnes) {
      ASSERT_EQ(P::Product(a, b + 1), product + a) << a << " " << b;
    }
    ASSERT_EQ(product + a - a, product);
    // The high word alone, to within two below.
    const std::uint64_t high = P::ProductHigh(a, b);
    ASSERT_LE(high, product.High()) << a << " " << b;
    ASSERT_GE(high + 2, product.High()) << a << " " << b;
    // n = q d + r with r < d, for every divisor above the high word.
    const std::uint64_t divisor = b == 0 ? 1 : b;
    const P numerator = P::FromWords(Word(random) % divisor, Word(random));
    const WordQuotient division = numerator.DivideBy(divisor);
    ASSERT_LT(division.remainder, divisor);
    ASSERT_EQ(P::Product(division.quotient, divisor) + division.remainder, numerator)
        << numerator.High() << ":" << numerator.Low() << " / " << divisor;
    // Shifts move bits between the words and lose what passes the ends.
    const int count = static_cast<int>(random() % 128);
    const P shifted = product << count;
    ASSERT_EQ(shifted >> count, count == 0 ? product : (product << count) >> count);
    if (count < 64) {
      ASSERT_EQ((P{a} << count) >> count, P{a});
    }
    const int zeros = product.CountLeadingZeros() + count;
    ASSERT_EQ((product >> count).CountLeadingZeros(), zeros < 128 ? zeros : 128);
    ASSERT_EQ(product < numerator, product.High() != numerator.High()
                                       ? product.High() < numerator.High()
                                       : product.Low() < numerator.Low());
  }
}

// a x b + addend through the partial products against the product and the 128-bit sum, on the
// edge words in every place, so that each half of each partial sum meets a carry.
TEST(PortableUint128, MultiplyAddIsProductPlusAddend) {
  const std::uint64_t kEdges[] = {
      0,        1,        0xFFFFFFFFu,  0x100000000u,        kTop,
      kTop - 1, kAllOnes, kAllOnes - 1, 0xFFFFFFFF00000000u, 0x00000001FFFFFFFFu};
  for (const std::uint64_t a : kEdges) {
    for (const std::uint64_t b : kEdges) {
      for (const std::uint64_t high : kEdges) {
        for (const std::uint64_t low : kEdges) {
          ASSERT_EQ(P::MultiplyAdd(a, b, high, low), P::Product(a, b) + P::FromWords(high, low))
              << a << " " << b << " " << high << ":" << low;
        }
      }
    }
  }
  // The largest sum that fits: (2^64 - 1)^2 + 2^64 - 1 = 2^128 - 2^64, every carry taken.
  static_assert(P::MultiplyAdd(kAllOnes, kAllOnes, 0, kAllOnes) == P::FromWords(kAllOnes, 0));
  std::mt19937_64 random(0x2545F491u);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = Word(random);
    const std::uint64_t b = Word(random);
    const std::uint64_t high = Word(random);
    const std::uint64_t low = Word(random);
    ASSERT_EQ(P::MultiplyAdd(a, b, high, low), P::Product(a, b) + P::FromWords(high, low))
        << a << " " << b << " " << high << ":" << low;
  }
}

#if defined(PAVIK_NATIVE_UINT128_AVAILABLE)

using N = NativeUint128;

bool Same(P p, N n) { return p.High() == n.High() && p.Low() == n.Low(); }

// Every operation of the interface on the same operands through both types.
TEST(PortableUint128, SameBitsAsTheNativeType) {
  std::mt19937_64 random(0x5DEECE66Du);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t words[4] = {Word(random), Word(random), Word(random), Word(random)};
    const P pa = P::FromWords(words[0], words[1]);
    const P pb = P::FromWords(words[2], words[3]);
    const N na = N::FromWords(words[0], words[1]);
    const N nb = N::FromWords(words[2], words[3]);
    const int count = static_cast<int>(random() % 128);
    ASSERT_TRUE(Same(P::Product(words[0], words[2]), N::Product(words[0], words[2])));
    ASSERT_EQ(N::ProductHigh(words[0], words[2]), N::Product(words[0], words[2]).High());
    ASSERT_TRUE(Same(P::MultiplyAdd(words[0], words[2], words[1], words[3]),
                     N::MultiplyAdd(words[0], words[2], words[1], words[3])));
    ASSERT_TRUE(Same(pa + pb, na + nb));
    ASSERT_TRUE(Same(pa - pb, na - nb));
    ASSERT_TRUE(Same(~pa, ~na));
    ASSERT_TRUE(Same(pa | pb, na | nb));
    ASSERT_TRUE(Same(pa << count, na << count));
    ASSERT_TRUE(Same(pa >> count, na >> count));
    ASSERT_EQ(pa <=> pb, na <=> nb);
    ASSERT_EQ(pa == pb, na == nb);
    ASSERT_EQ(pa.CountLeadingZeros(), na.CountLeadingZeros());
    const std::uint64_t divisor =
        words[2] > words[0] ? words[2] : words[0] + (words[0] != kAllOnes ? 1 : 0);
    if (divisor > words[0]) {
      const WordQuotient p = pa.DivideBy(divisor);
      const WordQuotient n = na.DivideBy(divisor);
      ASSERT_EQ(p.quotient, n.quotient) << words[0] << ":" << words[1] << " / " << divisor;
      ASSERT_EQ(p.remainder, n.remainder);
    }
  }
}

#endif

// What ProductHigh leaves out: all ones squared, whose high word is 2^64 - 2, comes out one
// below it.
static_assert(P::ProductHigh(kAllOnes, kAllOnes) == kAllOnes - 2);
static_assert(P::Product(kAllOnes, kAllOnes).High() == kAllOnes - 1);

// Usable at compile time, as the core's tables need.
static_assert(P::Product(kAllOnes, kAllOnes) == P::FromWords(kAllOnes - 1, 1));
static_assert(P::FromWords(1, 0).DivideBy(25).quotient == 0x0A3D70A3D70A3D70u);
static_assert(Uint128::FromWords(~kTop, kAllOnes).DivideBy(kTop).quotient == kAllOnes);

}  // namespace
}  // namespace pavik::detail
