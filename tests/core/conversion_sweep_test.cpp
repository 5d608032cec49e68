// Over the amounts people actually convert, the 64-bit intermediate roundings never change a
// result: plain double arithmetic (one rounding to 53 bits per operation) gives the same bits.
// Checked exhaustively: every whole lire amount 1..200,000, and every euro amount 0.01..2,000.00
// in cents, each read from its text by ParseAmount. PAVIK_TEST_SCALE=reduced walks both
// ranges with a stride of 7, which still meets every last digit and every length of text.
//
// The reference needs each double operation rounded once, straight to 53 bits (FLT_EVAL_METHOD
// 0): on 32-bit x86 the test is built with SSE2 arithmetic, since the x87 would round each
// operation to 64 bits first (50.00 euro shows it: 50 x EuroRate lies just below 96813.5 and
// stores as 96813.5, which rounds up; kept at 64 bits it rounds down). The core's own results
// do not depend on that.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/conversion.h"
#include "core/parse_amount.h"
#include "tests/core/test_scale.h"

#if FLT_EVAL_METHOD != 0
#error \
    "the plain-double reference needs FLT_EVAL_METHOD 0: build this test with -msse2 -mfpmath=sse"
#endif

namespace pavik {
namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The same steps in doubles at the host's default round-to-nearest. On x86-64 doubles are
// computed in SSE registers, so each operation is rounded once, straight to 53 bits.
double HalfUp(double t) {
  const double f = std::floor(t);
  const double d = t - f;
  return d >= 0.5 ? f + 1 : f;
}
double PlainLireToEuro(double lire) { return HalfUp(lire / EuroRate * 100) / 100; }
double PlainEuroToLire(double euro) { return HalfUp(euro * EuroRate) / 1; }

class PlainDoubleArithmetic : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(std::fegetround(), FE_TONEAREST); }
};

TEST_F(PlainDoubleArithmetic, EveryWholeLireUpTo200000) {
  for (int lire = 1; lire <= 200000; lire += test::WalkStride()) {
    const std::string text = std::to_string(lire);
    const double amount = ParseAmount(text);
    ASSERT_EQ(Bits(amount), Bits(static_cast<double>(lire))) << text;
    ASSERT_EQ(Bits(ConvertLireToEuro(amount)), Bits(PlainLireToEuro(amount))) << text;
  }
}

TEST_F(PlainDoubleArithmetic, EveryCentUpTo2000Euro) {
  char text[16];
  for (int cents = 1; cents <= 200000; cents += test::WalkStride()) {
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    const double amount = ParseAmount(text);
    // The text reads as the double nearest to the cent value, which is what the correctly
    // rounded division cents / 100 gives.
    ASSERT_EQ(Bits(amount), Bits(cents / 100.0)) << text;
    ASSERT_EQ(Bits(ConvertEuroToLire(amount)), Bits(PlainEuroToLire(amount))) << text;
  }
}

}  // namespace
}  // namespace pavik
