// Hand-picked cases of the extended arithmetic, written as bit patterns and named by what they
// probe. Each expected value was worked out by hand from the format (and agrees with the x87);
// none of them depends on the host's floating point, which the last test shows.
#include "core/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/detail/powers_of_ten.h"
#include "tests/core/host_rounding.h"

namespace pavik {

// gtest finds this overload by argument-dependent lookup in namespace pavik. A failed EXPECT_EQ on
// two Extended values then prints them as sign_exponent:significand in hex, the form the case
// tables use, instead of raw bytes.
void PrintTo(const Extended& value, std::ostream* out) {
  // The stream's format flags are saved here and put back below, so the std::hex set for this
  // value does not turn later numbers in the same failure message into hex.
  const auto flags = out->flags();
  *out << std::hex << value.sign_exponent << ':' << value.significand;
  out->flags(flags);
}

// Prints the raised flags as their x87 letters in braces, in the order F accepts them, so a
// mismatch reads like the case's own flag string; no flags print as {}.
void PrintTo(const FpFlags& flags, std::ostream* out) {
  *out << '{' << (flags.invalid ? "I" : "") << (flags.zero_divide ? "Z" : "")
       << (flags.overflow ? "O" : "") << (flags.underflow ? "U" : "") << (flags.inexact ? "P" : "")
       << '}';
}

namespace {

using detail::kPow10Binary;
using detail::kPow10By32;
using detail::kPow10By512;
using detail::kPow10Small;

// Takes the sign-exponent word first, the order in which the format is read in hex, and swaps it
// into Extended's field order, significand first. For example X(0x3FFF, 0x8000000000000000) has
// the bias as exponent field and only the integer bit set, which is 1.
constexpr Extended X(std::uint16_t sign_exponent, std::uint64_t significand) {
  return {significand, sign_exponent};
}

// Flags by their x87 letters: I invalid, Z zero divide, O overflow, U underflow, P inexact.
FpFlags F(std::string_view letters) {
  // Starts from a default FpFlags and only ever sets fields. The empty string that exact cases use
  // therefore means no flag raised, and a repeated letter is harmless.
  FpFlags flags;
  for (const char letter : letters) {
    switch (letter) {
      case 'I':
        flags.invalid = true;
        break;
      case 'Z':
        flags.zero_divide = true;
        break;
      case 'O':
        flags.overflow = true;
        break;
      case 'U':
        flags.underflow = true;
        break;
      case 'P':
        flags.inexact = true;
        break;
      // An unknown letter fails the current test rather than being skipped, so a typo in a case's
      // flag string cannot quietly expect fewer flags than it names.
      default:
        ADD_FAILURE() << "unknown flag letter " << letter;
    }
  }
  return flags;
}

// One-letter rounding names keep each row of the case tables short.
constexpr Rounding N = Rounding::Nearest;
constexpr Rounding D = Rounding::Down;
constexpr Rounding U = Rounding::Up;
constexpr Rounding Z = Rounding::TowardZero;

// Operands used by name.
constexpr Extended kOne = X(0x3FFF, 0x8000000000000000);
// Bit 15 of the sign-exponent word is the sign; 0xBFFF is 0x3FFF with that bit set.
constexpr Extended kMinusOne = X(0xBFFF, 0x8000000000000000);
// One above the bias in the exponent field doubles the value: 0x4000 with the integer bit alone is
// 2.
constexpr Extended kTwo = X(0x4000, 0x8000000000000000);
constexpr Extended kHalf = X(0x3FFE, 0x8000000000000000);
// 0x3FBF is 0x3FFF minus 64, so this is 2^-64. The last significand bit of 1 weighs 2^-63, so
// adding this to 1 lands exactly on a tie.
constexpr Extended kTwoToMinus64 = X(0x3FBF, 0x8000000000000000);  // half an ulp of 1
constexpr Extended kTiny = X(0x3F00, 0x8000000000000000);          // 2^-255, far below an ulp
// 0x7FFE is the largest finite exponent field, since 0x7FFF holds infinities and NaNs. With all 64
// significand bits set this is the largest finite value, just under 2^16384.
constexpr Extended kMax = X(0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr Extended kMinusMax = X(0xFFFE, 0xFFFFFFFFFFFFFFFF);
// Exponent field 1 with the integer bit is 2^-16382, the smallest normal; the Exponent case below
// returns -16382 for it.
constexpr Extended kMinNormal = X(0x0001, 0x8000000000000000);
// Exponent field 0 with the integer bit clear is a denormal. With only the lowest bit set it is
// 2^-16445, 63 places below the smallest normal, as the Exponent case confirms.
constexpr Extended kMinDenormal = X(0x0000, 0x0000000000000001);
// This is the integer bit set with exponent field 0. Denormals are read as if their exponent were
// 1, so it encodes 2^-16382, and the cases expect results in kMinNormal's encoding.
constexpr Extended kPseudoDenormal = X(0x0000, 0x8000000000000000);  // the value of kMinNormal
constexpr Extended kZero = X(0x0000, 0);
constexpr Extended kMinusZero = X(0x8000, 0);
// Exponent field 0x7FFF with only the integer bit set is infinity; with any other bit set below
// the integer bit it is a NaN.
constexpr Extended kInf = X(0x7FFF, 0x8000000000000000);
constexpr Extended kMinusInf = X(0xFFFF, 0x8000000000000000);
// Sign set, integer bit and quiet bit (bit 62) set, no payload. Invalid operations return this NaN
// in these cases, and it stores as the double 0xFFF8000000000000.
constexpr Extended kDefaultNaN = X(0xFFFF, 0xC000000000000000);
// kQuietSmall and kQuietLarge differ only in the lowest payload bit, so the NaN rows can tell
// which operand's NaN came out.
constexpr Extended kQuietSmall = X(0x7FFF, 0xC000000000000001);
constexpr Extended kQuietLarge = X(0x7FFF, 0xC000000000000002);
constexpr Extended kMinusQuietSmall = X(0xFFFF, 0xC000000000000001);
// A NaN with bit 62 clear is signalling, and its payload must be nonzero or the encoding would be
// infinity. Quieting sets bit 62, so kSignallingSmall comes out as 7FFF:C000000000000001.
constexpr Extended kSignallingSmall = X(0x7FFF, 0x8000000000000001);
constexpr Extended kSignallingLarge = X(0x7FFF, 0x8000000000000002);
// An exponent field between 1 and 0x7FFE with the integer bit clear is an unnormal. The cases
// expect it to be invalid, giving the default NaN, even when the other operand is a NaN.
constexpr Extended kUnnormal = X(0x3FFF, 0x4000000000000000);
// Exponent field 0x7FFF with the integer bit clear and no payload. It is not read as infinity: the
// rows expect it to be invalid, like an unnormal.
constexpr Extended kPseudoInfinity = X(0x7FFF, 0x0000000000000000);

// Picks which of Add, Sub, Mul and Div a row applies; Apply maps it to the function.
enum class Op { Add, Sub, Mul, Div };

// One hand-worked row. The expected value is compared bit for bit, and flags is a letter string
// for F, where "" means nothing raised.
struct BinaryCase {
  const char* what;
  Op op;
  Rounding rounding;
  Extended a;
  Extended b;
  Extended expected;
  const char* flags;
};

// Operands go in as a then b, so a Sub row computes a - b. CheckBinaryCases reads this table for
// both the plain test and the runs under host rounding, so a row added here is checked in both.
const BinaryCase kBinaryCases[] = {
    // Ties and the carries they cause.
    {"sum half an ulp above 1 rounds to even, down", Op::Add, N, kOne, kTwoToMinus64, kOne, "P"},
    {"sum half an ulp above an odd significand rounds to even, up", Op::Add, N,
     X(0x3FFF, 0x8000000000000001), kTwoToMinus64, X(0x3FFF, 0x8000000000000002), "P"},
    {"sum a hair above the tie rounds up", Op::Add, N, kOne, X(0x3FBF, 0x8000000000000001),
     X(0x3FFF, 0x8000000000000001), "P"},
    {"sum a hair above the tie truncates toward zero", Op::Add, Z, kOne,
     X(0x3FBF, 0x8000000000000001), kOne, "P"},
    {"tie on an all-ones significand carries into the next binade", Op::Add, N,
     X(0x3FFF, 0xFFFFFFFFFFFFFFFF), kTwoToMinus64, kTwo, "P"},
    {"far smaller addend rounds up into the next binade", Op::Add, U, X(0x3FFF, 0xFFFFFFFFFFFFFFFF),
     kTiny, kTwo, "P"},
    {"far smaller addend is dropped rounding down", Op::Add, D, X(0x3FFF, 0xFFFFFFFFFFFFFFFF),
     kTiny, X(0x3FFF, 0xFFFFFFFFFFFFFFFF), "P"},
    {"negative sum rounds down away from zero", Op::Add, D, kMinusOne, Negate(kTiny),
     X(0xBFFF, 0x8000000000000001), "P"},
    {"difference just under 2 is a tie that rounds back to 2", Op::Sub, N, kTwo, kTwoToMinus64,
     kTwo, "P"},
    {"far smaller subtrahend borrows out of the binade rounding down", Op::Sub, D, kTwo, kTiny,
     X(0x3FFF, 0xFFFFFFFFFFFFFFFF), "P"},
    {"product exactly halfway rounds to even", Op::Mul, N, X(0x3FFF, 0x8000000000000001),
     X(0x3FFF, 0xC000000000000000), X(0x3FFF, 0xC000000000000002), "P"},
    {"product just below 2 rounds up into the next binade", Op::Mul, N,
     X(0x3FFF, 0x9027C4D1C386BBC4), X(0x3FFF, 0xE34F72048812C911), kTwo, "P"},
    {"the same product toward zero stays in its binade", Op::Mul, Z, X(0x3FFF, 0x9027C4D1C386BBC4),
     X(0x3FFF, 0xE34F72048812C911), X(0x3FFF, 0xFFFFFFFFFFFFFFFF), "P"},
    {"5 / 3 rounds down to nearest", Op::Div, N, X(0x4001, 0xA000000000000000),
     X(0x4000, 0xC000000000000000), X(0x3FFF, 0xD555555555555555), "P"},
    {"5 / 3 rounds up when asked", Op::Div, U, X(0x4001, 0xA000000000000000),
     X(0x4000, 0xC000000000000000), X(0x3FFF, 0xD555555555555556), "P"},
    {"1 / 3 rounds up to nearest", Op::Div, N, kOne, X(0x4000, 0xC000000000000000),
     X(0x3FFD, 0xAAAAAAAAAAAAAAAB), "P"},
    {"1 / 3 truncates toward zero", Op::Div, Z, kOne, X(0x4000, 0xC000000000000000),
     X(0x3FFD, 0xAAAAAAAAAAAAAAAA), "P"},
    {"exact quotient raises nothing", Op::Div, N, X(0x4002, 0xC000000000000000),
     X(0x4000, 0xC000000000000000), X(0x4001, 0x8000000000000000), ""},

    // The denormal boundaries.
    {"product lands exactly on the smallest normal", Op::Mul, N, X(0x2000, 0x8000000000000000),
     X(0x2000, 0x8000000000000000), kMinNormal, ""},
    {"exact denormal product raises nothing", Op::Mul, N, X(0x3FFE, 0xFFFFFFFFFFFFFFFE), kMinNormal,
     X(0x0000, 0x7FFFFFFFFFFFFFFF), ""},
    {"tiny product rounding up to the smallest normal is no underflow", Op::Mul, N,
     X(0x0000, 0x7FFFFFFFFFFFFFFF), X(0x3FFF, 0x8000000000000001), kMinNormal, "P"},
    {"the same product toward zero stays denormal and underflows", Op::Mul, Z,
     X(0x0000, 0x7FFFFFFFFFFFFFFF), X(0x3FFF, 0x8000000000000001), X(0x0000, 0x7FFFFFFFFFFFFFFF),
     "UP"},
    {"denormal product halfway rounds to even", Op::Mul, N, X(0x0000, 0x0000000000000003), kHalf,
     X(0x0000, 0x0000000000000002), "UP"},
    {"half the smallest denormal rounds to zero", Op::Mul, N, kMinDenormal, kHalf, kZero, "UP"},
    {"half the smallest denormal rounds up to it", Op::Mul, U, kMinDenormal, kHalf, kMinDenormal,
     "UP"},
    {"minus half the smallest denormal rounds to minus zero", Op::Mul, N, Negate(kMinDenormal),
     kHalf, kMinusZero, "UP"},
    {"minus half the smallest denormal rounds down to minus it", Op::Mul, D, Negate(kMinDenormal),
     kHalf, Negate(kMinDenormal), "UP"},
    {"product far below the denormals flushes to zero", Op::Mul, N, kMinNormal, kMinNormal, kZero,
     "UP"},
    {"product far below the denormals rounds up to the smallest", Op::Mul, U, kMinNormal,
     kMinNormal, kMinDenormal, "UP"},
    {"two denormals sum into the smallest normal", Op::Add, N, X(0x0000, 0x4000000000000000),
     X(0x0000, 0x4000000000000000), kMinNormal, ""},
    {"pseudo-denormal comes out as the normal it encodes", Op::Add, N, kPseudoDenormal, kZero,
     kMinNormal, ""},
    {"pseudo-denormal times one is normal", Op::Mul, N, kPseudoDenormal, kOne, kMinNormal, ""},
    {"denormal quotient halfway rounds to even", Op::Div, N, X(0x0000, 0x0000000000000003), kTwo,
     X(0x0000, 0x0000000000000002), "UP"},
    {"smallest denormal divided back into the normals", Op::Div, N, kMinDenormal, kTwoToMinus64,
     X(0x0002, 0x8000000000000000), ""},
    {"difference of close normals is an exact denormal", Op::Sub, N, X(0x0001, 0x8000000000000001),
     kMinNormal, kMinDenormal, ""},
    {"denormal plus minus zero keeps the denormal", Op::Add, N, X(0x0000, 0x0000000000000005),
     kMinusZero, X(0x0000, 0x0000000000000005), ""},

    // Overflow, by direction and sign.
    {"overflow to nearest is infinity", Op::Mul, N, kMax, kTwo, kInf, "OP"},
    {"overflow toward zero is the largest finite", Op::Mul, Z, kMax, kTwo, kMax, "OP"},
    {"overflow up is infinity", Op::Mul, U, kMax, kTwo, kInf, "OP"},
    {"overflow down is the largest finite", Op::Mul, D, kMax, kTwo, kMax, "OP"},
    {"negative overflow to nearest is minus infinity", Op::Mul, N, kMinusMax, kTwo, kMinusInf,
     "OP"},
    {"negative overflow up is minus the largest finite", Op::Mul, U, kMinusMax, kTwo, kMinusMax,
     "OP"},
    {"negative overflow down is minus infinity", Op::Mul, D, kMinusMax, kTwo, kMinusInf, "OP"},
    {"negative overflow toward zero is minus the largest", Op::Mul, Z, kMinusMax, kTwo, kMinusMax,
     "OP"},
    {"half an ulp above the largest finite overflows to nearest", Op::Add, N, kMax,
     X(0x7FBE, 0x8000000000000000), kInf, "OP"},
    {"the same sum toward zero is only inexact", Op::Add, Z, kMax, X(0x7FBE, 0x8000000000000000),
     kMax, "P"},
    {"quotient passes the range", Op::Div, N, X(0x7FFE, 0x8000000000000000), kHalf, kInf, "OP"},

    // Signed zeros.
    {"x - x is +0 to nearest", Op::Sub, N, kOne, kOne, kZero, ""},
    {"x - x is -0 rounding down", Op::Sub, D, kOne, kOne, kMinusZero, ""},
    {"x + (-x) is +0 rounding up", Op::Add, U, kOne, kMinusOne, kZero, ""},
    {"x + (-x) is +0 toward zero", Op::Add, Z, kOne, kMinusOne, kZero, ""},
    {"(+0) + (-0) is +0", Op::Add, N, kZero, kMinusZero, kZero, ""},
    {"(+0) + (-0) is -0 rounding down", Op::Add, D, kZero, kMinusZero, kMinusZero, ""},
    {"(-0) + (-0) is -0 rounding up", Op::Add, U, kMinusZero, kMinusZero, kMinusZero, ""},
    {"(-0) - (+0) is -0", Op::Sub, N, kMinusZero, kZero, kMinusZero, ""},
    {"(+0) - (+0) is -0 rounding down", Op::Sub, D, kZero, kZero, kMinusZero, ""},
    {"zero product takes the operands' signs", Op::Mul, N, kZero, kMinusOne, kMinusZero, ""},
    {"minus zero divided by five", Op::Div, N, kMinusZero, X(0x4001, 0xA000000000000000),
     kMinusZero, ""},
    {"finite divided by infinity is a signed zero", Op::Div, N, kMinusOne, kInf, kMinusZero, ""},

    // Invalid operations and division by zero.
    {"inf - inf is the default NaN", Op::Sub, N, kInf, kInf, kDefaultNaN, "I"},
    {"inf + (-inf) is the default NaN", Op::Add, N, kInf, kMinusInf, kDefaultNaN, "I"},
    {"inf + inf is inf", Op::Add, N, kInf, kInf, kInf, ""},
    {"inf - finite is inf", Op::Sub, N, kInf, kMax, kInf, ""},
    {"0 * inf is the default NaN", Op::Mul, N, kZero, kInf, kDefaultNaN, "I"},
    {"inf * -2 is -inf", Op::Mul, N, kInf, Negate(kTwo), kMinusInf, ""},
    {"0 / 0 is the default NaN", Op::Div, N, kZero, kMinusZero, kDefaultNaN, "I"},
    {"inf / inf is the default NaN", Op::Div, N, kInf, kMinusInf, kDefaultNaN, "I"},
    {"1 / 0 is inf with zero-divide", Op::Div, N, kOne, kZero, kInf, "Z"},
    {"1 / -0 is -inf with zero-divide", Op::Div, N, kOne, kMinusZero, kMinusInf, "Z"},
    {"denormal / 0 is still a zero-divide", Op::Div, N, kMinDenormal, kZero, kInf, "Z"},
    {"inf / 0 is inf without a fault", Op::Div, N, kInf, kZero, kInf, ""},
    {"0 / inf is zero", Op::Div, N, kZero, kInf, kZero, ""},

    // NaN propagation.
    {"quiet NaN passes through", Op::Add, N, kQuietSmall, kOne, kQuietSmall, ""},
    {"quiet NaN times zero is the NaN, not invalid", Op::Mul, N, kZero, kQuietSmall, kQuietSmall,
     ""},
    {"signalling NaN comes out quiet", Op::Add, N, kSignallingSmall, kOne,
     X(0x7FFF, 0xC000000000000001), "I"},
    {"the larger significand wins between quiet NaNs", Op::Mul, N, kQuietSmall, kQuietLarge,
     kQuietLarge, ""},
    {"the larger significand wins whichever side it is on", Op::Mul, N, kQuietLarge, kQuietSmall,
     kQuietLarge, ""},
    {"a quiet NaN wins over a signalling one with a larger payload", Op::Add, N, kQuietSmall,
     kSignallingLarge, kQuietSmall, "I"},
    {"the larger significand wins between signalling NaNs", Op::Div, N, kSignallingSmall,
     kSignallingLarge, X(0x7FFF, 0xC000000000000002), "I"},
    {"equal significands: the positive NaN wins", Op::Add, N, kMinusQuietSmall, kQuietSmall,
     kQuietSmall, ""},
    {"a NaN subtrahend keeps its sign", Op::Sub, N, kOne, kMinusQuietSmall, kMinusQuietSmall, ""},
    {"equal significands in a difference: the positive NaN wins", Op::Sub, N, kQuietSmall,
     kMinusQuietSmall, kQuietSmall, ""},
    {"the default NaN propagates like any quiet NaN", Op::Div, N, kOne, kDefaultNaN, kDefaultNaN,
     ""},
    {"an unnormal is invalid even beside a NaN", Op::Add, N, kUnnormal, kQuietSmall, kDefaultNaN,
     "I"},
    {"a pseudo-infinity is invalid", Op::Mul, N, kPseudoInfinity, kOne, kDefaultNaN, "I"},
};

// Passes the row's rounding explicitly, so no result depends on the operations' default rounding
// argument.
Extended Apply(Op op, Extended a, Extended b, FpFlags& flags, Rounding rounding) {
  switch (op) {
    case Op::Add:
      return Add(a, b, flags, rounding);
    case Op::Sub:
      return Sub(a, b, flags, rounding);
    case Op::Mul:
      return Mul(a, b, flags, rounding);
    case Op::Div:
      return Div(a, b, flags, rounding);
  }
  // Reached only if op holds a value no case names; returning a value keeps the function from
  // ending without one.
  return {};
}

// Shared by the plain test and the host-rounding test. Each row checks both the result's bits and
// the whole set of flags.
void CheckBinaryCases() {
  for (const BinaryCase& c : kBinaryCases) {
    // Names the row in any failure, since the rows share one loop and would otherwise be told
    // apart only by their operands.
    SCOPED_TRACE(c.what);
    // Each row needs a fresh FpFlags because the operations only add flags (see
    // FlagsAccumulateAcrossOperations). Reusing one would carry an earlier row's flags into this
    // comparison.
    FpFlags flags;
    EXPECT_EQ(Apply(c.op, c.a, c.b, flags, c.rounding), c.expected);
    EXPECT_EQ(flags, F(c.flags));
  }
}

TEST(ExtendedArithmetic, BinaryOperationCases) { CheckBinaryCases(); }

// Flags are sticky: each operation ORs what it raised into the caller's FpFlags and clears none
// that were already set.
TEST(ExtendedArithmetic, FlagsAccumulateAcrossOperations) {
  FpFlags flags;
  // 1/3 is inexact. These calls leave out the rounding argument and use the operations' default.
  Div(kOne, X(0x4000, 0xC000000000000000), flags);  // inexact
  Div(kOne, kZero, flags);                          // zero divide
  // 1 + 1 = 2 is exact and raises nothing, so Z and P must still be set afterwards.
  Add(kOne, kOne, flags);                           // exact: must clear nothing
  EXPECT_EQ(flags, F("ZP"));
}

struct UnaryCase {
  const char* what;
  Rounding rounding;
  Extended value;
  Extended expected;
  const char* flags;
};

// Each row rounds one value to a whole number in its own direction. Inexact is raised whenever a
// fraction is dropped, and a result of zero keeps the operand's sign.
TEST(ExtendedArithmetic, RoundToIntegralCases) {
  // X(0x403D, 0x8000000000000001) has exponent 0x403D - 0x3FFF = 62, so its lowest significand bit
  // weighs 2^-1 and the value is 2^62 + 0.5, the largest value that can hold a half. From exponent
  // 63 (0x403E) every bit is whole, so 2^63 + 1 passes unchanged and exact.
  const UnaryCase cases[] = {
      {"0.5 is a tie that rounds to +0", N, kHalf, kZero, "P"},
      {"-0.5 rounds to -0", N, Negate(kHalf), kMinusZero, "P"},
      {"1.5 rounds to even 2", N, X(0x3FFF, 0xC000000000000000), kTwo, "P"},
      {"2.5 rounds to even 2", N, X(0x4000, 0xA000000000000000), kTwo, "P"},
      {"-2.5 rounds to even -2", N, X(0xC000, 0xA000000000000000), Negate(kTwo), "P"},
      {"just above a half rounds up", N, X(0x3FFE, 0x8000000000000001), kOne, "P"},
      {"0.25 rounds up to 1", U, X(0x3FFD, 0x8000000000000000), kOne, "P"},
      {"-0.25 rounds up to -0", U, X(0xBFFD, 0x8000000000000000), kMinusZero, "P"},
      {"-0.25 rounds down to -1", D, X(0xBFFD, 0x8000000000000000), kMinusOne, "P"},
      {"1.75 rounds down to 1", D, X(0x3FFF, 0xE000000000000000), kOne, "P"},
      {"-1.75 truncates to -1", Z, X(0xBFFF, 0xE000000000000000), kMinusOne, "P"},
      {"3 is already whole", N, X(0x4000, 0xC000000000000000), X(0x4000, 0xC000000000000000), ""},
      {"2^62 + 0.5 is the last tie, to even", N, X(0x403D, 0x8000000000000001),
       X(0x403D, 0x8000000000000000), "P"},
      {"2^62 + 0.5 rounds up", U, X(0x403D, 0x8000000000000001), X(0x403D, 0x8000000000000002),
       "P"},
      {"2^63 - 0.5 rounds to even into the next binade", N, X(0x403D, 0xFFFFFFFFFFFFFFFF),
       X(0x403E, 0x8000000000000000), "P"},
      {"2^63 + 1 has no fraction bits", D, X(0x403E, 0x8000000000000001),
       X(0x403E, 0x8000000000000001), ""},
      {"a denormal rounds to zero", N, X(0x0000, 0x4000000000000000), kZero, "P"},
      {"a denormal rounds up to one", U, kMinDenormal, kOne, "P"},
      {"a negative denormal rounds down to minus one", D, Negate(kMinDenormal), kMinusOne, "P"},
      {"a pseudo-denormal rounds to zero", N, kPseudoDenormal, kZero, "P"},
      {"minus zero passes", U, kMinusZero, kMinusZero, ""},
      {"infinity passes", D, kMinusInf, kMinusInf, ""},
      {"a quiet NaN passes", N, kQuietSmall, kQuietSmall, ""},
      {"a signalling NaN comes out quiet", N, X(0x7FFF, 0x8000000000000801),
       X(0x7FFF, 0xC000000000000801), "I"},
      {"an unnormal is invalid", N, kUnnormal, kDefaultNaN, "I"},
  };
  // Fresh flags for each row, for the same reason as in CheckBinaryCases.
  for (const UnaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    FpFlags flags;
    EXPECT_EQ(RoundToIntegral(c.value, c.rounding, flags), c.expected);
    EXPECT_EQ(flags, F(c.flags));
  }
}

// Compare returns one of four orderings and reports invalid through flags.
TEST(ExtendedArithmetic, CompareCases) {
  struct Case {
    const char* what;
    Extended a;
    Extended b;
    Ordering expected;
    const char* flags;
  };
  // Ordering is by value, not encoding: +0 and -0 compare Equal, and so do the pseudo-denormal and
  // the smallest normal, though their bits differ. Any NaN gives Unordered with invalid raised,
  // quiet ones and a NaN against itself included, and so does an unnormal.
  const Case cases[] = {
      {"+0 and -0 are equal", kZero, kMinusZero, Ordering::Equal, ""},
      {"1 < 2", kOne, kTwo, Ordering::Less, ""},
      {"2 > 1", kTwo, kOne, Ordering::Greater, ""},
      {"-1 > -2", kMinusOne, Negate(kTwo), Ordering::Greater, ""},
      {"-2 < -1", Negate(kTwo), kMinusOne, Ordering::Less, ""},
      {"-inf < -max", kMinusInf, kMinusMax, Ordering::Less, ""},
      {"inf > max", kInf, kMax, Ordering::Greater, ""},
      {"inf == inf", kInf, kInf, Ordering::Equal, ""},
      {"a denormal > 0", kMinDenormal, kZero, Ordering::Greater, ""},
      {"-0 > minus a denormal", kMinusZero, Negate(kMinDenormal), Ordering::Greater, ""},
      {"-0 < a denormal", kMinusZero, kMinDenormal, Ordering::Less, ""},
      {"a pseudo-denormal equals the smallest normal", kPseudoDenormal, kMinNormal, Ordering::Equal,
       ""},
      {"significands decide within an exponent", X(0x3FFF, 0x8000000000000001), kOne,
       Ordering::Greater, ""},
      {"a quiet NaN is unordered and invalid", kOne, kQuietSmall, Ordering::Unordered, "I"},
      {"a NaN is unordered with itself", kQuietSmall, kQuietSmall, Ordering::Unordered, "I"},
      {"a signalling NaN is unordered and invalid", kSignallingSmall, kOne, Ordering::Unordered,
       "I"},
      {"an unnormal is unordered and invalid", kUnnormal, kOne, Ordering::Unordered, "I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FpFlags flags;
    EXPECT_EQ(Compare(c.a, c.b, flags), c.expected);
    EXPECT_EQ(flags, F(c.flags));
  }
}

// Results are compared as bits, not as doubles. Comparing doubles with == would call +0 and -0
// equal and any NaN unequal to itself, which hides sign and payload mismatches.
std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// Builds a double from its bit pattern, so denormals, signed zeros and NaN payloads reach
// ExtendedFromDouble exactly as written.
double DoubleOf(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Stores an extended value as a double under each row's rounding, covering ties, overflow,
// underflow and NaN quieting.
TEST(ExtendedArithmetic, ToDoubleCases) {
  struct Case {
    const char* what;
    Rounding rounding;
    Extended value;
    std::uint64_t expected;
    const char* flags;
  };
  // A double keeps the top 53 significand bits, so the low 11 bits decide the rounding. In
  // 0x8000000000000C00 they are 0x400, exactly half the last kept place. The kept part,
  // 0x8000000000000C00 >> 11 = 2^52 + 1, is odd, so nearest rounds up to 2^52 + 2, which is
  // 0x3FF0000000000002. Exponent fields convert by subtracting the bias: 0x3BCD is 2^-1074, and
  // 0x43FF is 2^1024, past the largest double.
  const Case cases[] = {
      {"1 + 2^-53 is a tie that rounds to even 1", N, X(0x3FFF, 0x8000000000000400),
       0x3FF0000000000000, "P"},
      {"1 + 3 * 2^-53 is a tie that rounds to even up", N, X(0x3FFF, 0x8000000000000C00),
       0x3FF0000000000002, "P"},
      {"1 + 2^-53 rounds up", U, X(0x3FFF, 0x8000000000000400), 0x3FF0000000000001, "P"},
      {"-(1 + 2^-53) rounds down", D, X(0xBFFF, 0x8000000000000400), 0xBFF0000000000001, "P"},
      {"-(1 + 2^-53) truncates", Z, X(0xBFFF, 0x8000000000000400), 0xBFF0000000000000, "P"},
      {"a tie on 53 ones carries into the next binade", N, X(0x3FFF, 0xFFFFFFFFFFFFFC00),
       0x4000000000000000, "P"},
      {"exact largest double", N, X(0x43FE, 0xFFFFFFFFFFFFF800), 0x7FEFFFFFFFFFFFFF, ""},
      {"a quarter ulp above the largest double rounds back", N, X(0x43FE, 0xFFFFFFFFFFFFFA00),
       0x7FEFFFFFFFFFFFFF, "P"},
      {"a quarter ulp above the largest double rounds up out of range", U,
       X(0x43FE, 0xFFFFFFFFFFFFFA00), 0x7FF0000000000000, "OP"},
      {"top of the double binade truncates to the largest double", Z, X(0x43FE, 0xFFFFFFFFFFFFFFFF),
       0x7FEFFFFFFFFFFFFF, "P"},
      {"top of the double binade rounds down to the largest double", D,
       X(0x43FE, 0xFFFFFFFFFFFFFFFF), 0x7FEFFFFFFFFFFFFF, "P"},
      {"top of the double binade overflows to nearest", N, X(0x43FE, 0xFFFFFFFFFFFFFFFF),
       0x7FF0000000000000, "OP"},
      {"negative top of the binade truncates", Z, X(0xC3FE, 0xFFFFFFFFFFFFFFFF), 0xFFEFFFFFFFFFFFFF,
       "P"},
      {"negative top of the binade overflows down", D, X(0xC3FE, 0xFFFFFFFFFFFFFFFF),
       0xFFF0000000000000, "OP"},
      {"2^1024 overflows even toward zero", Z, X(0x43FF, 0x8000000000000000), 0x7FEFFFFFFFFFFFFF,
       "OP"},
      {"the largest extended overflows up", U, kMax, 0x7FF0000000000000, "OP"},
      {"2^-1074 is the smallest denormal, exact", N, X(0x3BCD, 0x8000000000000000),
       0x0000000000000001, ""},
      {"2^-1075 is a tie that rounds to zero", N, X(0x3BCC, 0x8000000000000000), 0, "UP"},
      {"2^-1075 rounds up to the smallest denormal", U, X(0x3BCC, 0x8000000000000000), 1, "UP"},
      {"a hair above 2^-1075 rounds to the smallest denormal", N, X(0x3BCC, 0x8000000000000001), 1,
       "UP"},
      {"1.5 * 2^-1074 is a tie that rounds to even 2", N, X(0x3BCD, 0xC000000000000000), 2, "UP"},
      {"just under 2^-1022 rounds up to normal without underflow", N, X(0x3C00, 0xFFFFFFFFFFFFFFF0),
       0x0010000000000000, "P"},
      {"the same value truncated stays denormal and underflows", Z, X(0x3C00, 0xFFFFFFFFFFFFFFF0),
       0x000FFFFFFFFFFFFF, "UP"},
      {"2^-1023 is an exact denormal", N, X(0x3C00, 0x8000000000000000), 0x0008000000000000, ""},
      {"2^-1023 plus a little underflows", N, X(0x3C00, 0x8000000000000400), 0x0008000000000000,
       "UP"},
      {"an extended denormal is zero as a double", N, kMinDenormal, 0, "UP"},
      {"an extended denormal rounds up to the smallest double", U, kMinDenormal, 1, "UP"},
      {"a negative extended denormal rounds down", D, Negate(kMinDenormal), 0x8000000000000001,
       "UP"},
      {"minus zero", N, kMinusZero, 0x8000000000000000, ""},
      {"minus infinity", Z, kMinusInf, 0xFFF0000000000000, ""},
      {"a quiet NaN keeps its top payload bits", N, X(0x7FFF, 0xC000000000000FFF),
       0x7FF8000000000001, ""},
      {"the default NaN", N, kDefaultNaN, 0xFFF8000000000000, ""},
      {"a signalling NaN is stored quiet", N, X(0x7FFF, 0x8000000000000801), 0x7FF8000000000001,
       "I"},
      {"an unnormal stores the default NaN", N, kUnnormal, 0xFFF8000000000000, "I"},
  };
  // The double result is compared through BitsOf, so its sign and NaN payload must match too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FpFlags flags;
    EXPECT_EQ(BitsOf(ToDouble(c.value, c.rounding, flags)), c.expected);
    EXPECT_EQ(flags, F(c.flags));
  }
}

// Widening a double is exact, so only signalling NaNs raise anything, and that is invalid. The
// integer conversions checked after the loop take no flags.
TEST(ExtendedArithmetic, WideningCases) {
  struct Case {
    const char* what;
    std::uint64_t double_bits;
    Extended expected;
    const char* flags;
  };
  // Denormal doubles become normal extended values, because the wider exponent reaches below
  // 2^-1074. NaN payloads move up 11 places: the fraction 0x8000000000001 becomes
  // 0x4000000000000800, and with the integer bit added that is 0xC000000000000800. A signalling
  // fraction of 1 gains the quiet bit and comes out as the same value.
  const Case cases[] = {
      {"one", 0x3FF0000000000000, kOne, ""},
      {"minus zero", 0x8000000000000000, kMinusZero, ""},
      {"the smallest denormal becomes normal", 0x0000000000000001, X(0x3BCD, 0x8000000000000000),
       ""},
      {"the largest denormal becomes normal", 0x000FFFFFFFFFFFFF, X(0x3C00, 0xFFFFFFFFFFFFF000),
       ""},
      {"the largest double", 0x7FEFFFFFFFFFFFFF, X(0x43FE, 0xFFFFFFFFFFFFF800), ""},
      {"minus infinity", 0xFFF0000000000000, kMinusInf, ""},
      {"a quiet NaN keeps its payload", 0x7FF8000000000001, X(0x7FFF, 0xC000000000000800), ""},
      {"a signalling NaN comes out quiet", 0x7FF0000000000001, X(0x7FFF, 0xC000000000000800), "I"},
      {"a negative signalling NaN keeps sign and payload", 0xFFF4000000000000,
       X(0xFFFF, 0xE000000000000000), "I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FpFlags flags;
    EXPECT_EQ(ExtendedFromDouble(DoubleOf(c.double_bits), flags), c.expected);
    EXPECT_EQ(flags, F(c.flags));
  }

  // Zero converts to +0, the encoding kZero uses.
  EXPECT_EQ(ExtendedFromUint64(0), kZero);
  EXPECT_EQ(ExtendedFromUint64(1), kOne);
  // 2^64 - 1 fills all 64 significand bits at exponent 63 (0x403E), so it converts exactly.
  EXPECT_EQ(ExtendedFromUint64(~std::uint64_t{0}), X(0x403E, 0xFFFFFFFFFFFFFFFF));
  EXPECT_EQ(ExtendedFromInt64(-1), kMinusOne);
  // INT64_MIN is -2^63, a lone integer bit at exponent 63 with the sign set. Its magnitude does
  // not fit in an int64, yet the expected encoding holds it exactly.
  EXPECT_EQ(ExtendedFromInt64(INT64_MIN), X(0xC03E, 0x8000000000000000));
  // INT64_MAX is 63 ones, so after normalizing to exponent 62 the significand's lowest bit is 0:
  // 0xFFFFFFFFFFFFFFFE.
  EXPECT_EQ(ExtendedFromInt64(INT64_MAX), X(0x403D, 0xFFFFFFFFFFFFFFFE));
  // Checked at compile time, so the conversion works in constant expressions. 1000 is 0x3E8, ten
  // bits, so its exponent is 9 and the field is 0x3FFF + 9 = 0x4008. Shifting 0x3E8 left 54 places
  // puts its top bit at bit 63, giving 0xFA00000000000000.
  static_assert(ExtendedFromUint64(1000) == X(0x4008, 0xFA00000000000000));
}

// Exponent gives the power of two of the leading one bit and ignores the sign; ToUint64 gives the
// whole part.
TEST(ExtendedArithmetic, ExponentAndWholeNumberCases) {
  EXPECT_EQ(Exponent(kOne), 0);
  // The whole binade [1, 2) shares exponent 0, however many significand bits are set.
  EXPECT_EQ(Exponent(X(0x3FFF, 0xFFFFFFFFFFFFFFFF)), 0);
  EXPECT_EQ(Exponent(kHalf), -1);
  EXPECT_EQ(Exponent(X(0xC002, 0x8000000000000000)), 3);
  EXPECT_EQ(Exponent(kMax), 16383);
  EXPECT_EQ(Exponent(kMinNormal), -16382);
  // The pseudo-denormal reports the same exponent as the normal it encodes.
  EXPECT_EQ(Exponent(kPseudoDenormal), -16382);
  // For denormals the place of the leading one counts. Bit 62 set at field 0 is 2^-16383, and the
  // lowest bit alone is 63 places lower, at -16445.
  EXPECT_EQ(Exponent(X(0x0000, 0x4000000000000000)), -16383);
  EXPECT_EQ(Exponent(kMinDenormal), -16445);

  EXPECT_EQ(ToUint64(kZero), 0u);
  EXPECT_EQ(ToUint64(kOne), 1u);
  EXPECT_EQ(ToUint64(X(0x4008, 0xFA00000000000000)), 1000u);
  EXPECT_EQ(ToUint64(X(0x403E, 0x8000000000000000)), std::uint64_t{1} << 63);
  EXPECT_EQ(ToUint64(X(0x403E, 0xFFFFFFFFFFFFFFFF)), ~std::uint64_t{0});
  // 10^19 is still below 2^64 (about 1.8 x 10^19), so this table entry converts without loss.
  EXPECT_EQ(ToUint64(kPow10Small[19]), 10000000000000000000u);
  // The values above are whole; a denormal, below one, has a whole part of 0.
  EXPECT_EQ(ToUint64(X(0x0000, 0x4000000000000000)), 0u) << "a denormal's whole part";
  static_assert(ToUint64(ExtendedFromUint64(123456789)) == 123456789);
}

// 10^n rounded to a 64-bit significand, from a small big-integer power: an independent check of
// the generator's tables.
Extended ReferencePowerOfTen(int n) {
  // Holds 10^n exactly as little-endian base-2^32 limbs; starting from {1} makes n = 0 give 1.
  std::vector<std::uint32_t> limbs{1};  // little-endian base 2^32
  for (int i = 0; i < n; ++i) {
    // Each step computes limb x 10 + carry. With limb < 2^32 and carry < 10 this stays below 2^36,
    // so 64 bits hold it and the new carry stays below 10.
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    // The carry is below 10, so each multiplication adds at most one limb, and the top limb is
    // never zero.
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  // Reads one bit of the number by its index. Negative indices read as 0, so a power with fewer
  // than 65 bits is padded with zeros and gets no round or sticky bit.
  const auto bit = [&](int index) {
    return index < 0 ? 0u : (limbs[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u;
  };
  // Index of the leading one: the bit count of all limbs, minus the top limb's leading zeros,
  // minus one. __builtin_clz needs a nonzero argument, which the top limb always is. For n = 0,
  // limbs {1} gives 32 - 1 - 31 = 0.
  const int top = static_cast<int>(limbs.size()) * 32 - 1 -
                  __builtin_clz(limbs.back());  // index of the leading one
  std::uint64_t significand = 0;
  // The 64 bits from the leading one down become the significand, integer bit first. For n = 0
  // this is 2^63, so the result is kOne.
  for (int i = 0; i < 64; ++i) significand = (significand << 1) | bit(top - i);
  // The round bit is the first bit below the 64 kept ones.
  const bool round_bit = bit(top - 64) != 0;
  bool sticky = false;
  // Sticky records whether any bit further down is set.
  for (int i = top - 65; i >= 0; --i) sticky = sticky || bit(i) != 0;
  int exponent = top;
  // Round to nearest, ties to even. It rounds up when the value is above the half (round and
  // sticky both set), or exactly on the half with an odd significand.
  if (round_bit && (sticky || (significand & 1) != 0)) {
    // An all-ones significand wraps to 0 on the increment, so the value has reached the next power
    // of two. It becomes 2^63 at exponent + 1.
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  // The leading one's index is the unbiased exponent. Adding Extended::kBias gives the field, with
  // the sign bit clear.
  return X(static_cast<std::uint16_t>(exponent + Extended::kBias), significand);
}

// Each table is compared against the big-integer reference at every index these loops name: 10^0
// to 10^31, 10^(2^0) to 10^(2^12), multiples of 32 up to 10^480, and multiples of 512 up to
// 10^4608.
TEST(PowersOfTen, EveryEntryIsTheCorrectlyRoundedPower) {
  for (int n = 0; n < 32; ++n) {
    EXPECT_EQ(kPow10Small[n], ReferencePowerOfTen(n)) << "10^" << n;
  }
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(kPow10Binary[i], ReferencePowerOfTen(1 << i)) << "10^(2^" << i << ")";
  }
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(kPow10By32[j], ReferencePowerOfTen(32 * j)) << "10^" << 32 * j;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(kPow10By512[i], ReferencePowerOfTen(512 * i)) << "10^" << 512 * i;
  }
}

TEST(PowersOfTen, ExactEntriesMultiplyWithoutRounding) {
  // Up to 10^27 every step of the chain is exact; 10^28 is the first that needs rounding, and
  // one rounding of the exact product is the table's entry.
  for (int n = 1; n <= 28; ++n) {
    // Fresh flags, so that each n's inexact flag is seen on its own.
    FpFlags flags;
    // Each entry is checked against one multiplication of the table's previous entry by its entry
    // for 10.
    EXPECT_EQ(Mul(kPow10Small[n - 1], kPow10Small[1], flags), kPow10Small[n]) << "10^" << n;
    // 10^n = 2^n x 5^n, so its significand needs the bits of 5^n. 5^27 is about 7.45 x 10^18 and
    // fits in 64 bits; 5^28 is about 3.73 x 10^19 and does not, so only the product for n = 28
    // rounds.
    EXPECT_EQ(flags.inexact, n == 28) << "10^" << n;
  }
}

// The arithmetic is integer-only, so the host's rounding mode must not leak into any result.
class ExtendedUnderHostRounding : public test::HostRounding {};

// Reruns the same hand-worked table under each parameter of the HostRounding fixture. A row whose
// result changes between them would mean host floating point reached the arithmetic.
TEST_P(ExtendedUnderHostRounding, BinaryCases) { CheckBinaryCases(); }

PAVIK_INSTANTIATE_FOR_EVERY_HOST_ROUNDING(ExtendedUnderHostRounding);

}  // namespace
}  // namespace pavik
