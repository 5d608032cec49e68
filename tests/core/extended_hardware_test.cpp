// The extended arithmetic against the x87 itself: on x86-64 and 32-bit x86 the hardware's
// 80-bit format is the reference, bit for bit (NaN payloads and signed zeros included) and flag for
// flag. Each operation gets a million seeded random operand pairs, in blocks that take the four
// rounding directions in turn. Operands are built from raw bits with the boundaries in mind
// (denormals and pseudo-denormals, the top of the range, the double range's edges, ties made
// on purpose, NaNs and unsupported encodings), and each sweep checks that its draw really
// reached those cases, so a weakened generator fails instead of passing quietly.
//
// The flags are read with fetestexcept after the operation; they are cleared before the
// first and after any operation that raised one. Denormal-operand is not one of the flags
// compared (FpFlags has none), and no flag or payload bit is left out of the comparison.
//
// Elsewhere there is no x87 and the tests are skipped. PAVIK_TEST_SCALE=reduced draws a tenth
// of the pairs and asks a tenth of the reach of each case class.
#include "core/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/host_rounding.h"
#include "tests/core/test_scale.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define PAVIK_HARDWARE_EXTENDED 1
#endif

namespace pavik {
namespace {

#if defined(PAVIK_HARDWARE_EXTENDED)

const int kPairs = test::Scaled(1'000'000);
constexpr std::uint64_t kSeed = 0x5DEECE66D1936270u;

// splitmix64: tiny, fast and the same on every host.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Multiply-high instead of a modulo: as even, and no division in the hot loop.
  int Below(int bound) {
    return static_cast<int>(
        detail::Uint128::Product(Next(), static_cast<std::uint64_t>(bound)).High());
  }
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

std::uint16_t SignExponent(bool negative, int biased) {
  return static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased);
}

// Significands with the integer bit set, in shapes that reach ties, carries and exact results.
std::uint64_t RandomSignificand(Rng& rng) {
  const std::uint64_t bits = rng.Next();
  switch (rng.Below(7)) {
    case 0:  // a few set bits: short tails, exact products, ties
      return kTop | (std::uint64_t{1} << rng.Below(64)) | (std::uint64_t{1} << rng.Below(64));
    case 1:  // a run of ones: carries out of the significand
      return ~std::uint64_t{0} << rng.Below(64);
    case 2:
      return kTop + static_cast<std::uint64_t>(rng.Below(16));
    case 3:
      return ~std::uint64_t{0} - static_cast<std::uint64_t>(rng.Below(16));
    case 4: {  // 1 followed by zeros below a random place: a tie at that place
      const int place = rng.Below(64);
      const std::uint64_t below = (std::uint64_t{2} << place) - 1;
      return kTop | (bits & ~below) | (std::uint64_t{1} << place);
    }
    case 5:  // a tie at the double rounding place
      return kTop | (bits & ~std::uint64_t{0x7FF}) | 0x400;
    default:
      return kTop | bits;
  }
}

// Biased exponents clustered at the boundaries of both formats.
int RandomBiasedExponent(Rng& rng) {
  switch (rng.Below(10)) {
    case 0:
      return rng.Below(3);  // denormals, smallest normals
    case 1:
      return 0x7FFE - rng.Below(3);  // top of the range
    case 2:
      return 16383 - 66 + rng.Below(133);  // around 1
    case 3:
      return 15309 - 3 + rng.Below(58);  // double denormals: 2^-1074 .. 2^-1022
    case 4:
      return 17406 - 2 + rng.Below(4);  // top of the double range
    case 5:
      return 8192 - 3 + rng.Below(7);  // squares land near the bottom
    case 6:
      return 16383 + 8191 - 3 + rng.Below(7);  // squares land near the top
    case 7:
      return 1 + rng.Below(70);  // products land in the denormals
    default:
      return 1 + rng.Below(0x7FFE);
  }
}

// A finite value with the given biased exponent; exponent 0 gives a denormal (now and then a
// pseudo-denormal, when nothing is shifted out).
Extended Finite(bool negative, int biased, std::uint64_t significand, Rng& rng) {
  if (biased <= 0) {
    significand >>= rng.Below(64);
    biased = 0;
  }
  if (biased > 0x7FFE) biased = 0x7FFE;
  return {significand, SignExponent(negative, biased)};
}

Extended RandomSpecial(Rng& rng) {
  const bool negative = rng.OneIn(2);
  const std::uint64_t payload = rng.Next() >> 2;
  switch (rng.Below(8)) {
    case 0:
      return {0, SignExponent(negative, 0)};
    case 1:
      return {kTop, SignExponent(negative, 0x7FFF)};
    case 2:
      return {kTop | (std::uint64_t{1} << 62) | payload, SignExponent(negative, 0x7FFF)};
    case 3:
      return {kTop | (payload | 1), SignExponent(negative, 0x7FFF)};  // signalling
    case 4:
      return {0xC000000000000000u, 0xFFFF};  // the default NaN
    case 5:
      return {rng.Next() >> 1, SignExponent(negative, 1 + rng.Below(0x7FFF))};  // unsupported
    case 6:
      return {kTop | rng.Next(), SignExponent(negative, 0)};  // pseudo-denormal
    default:
      return {static_cast<std::uint64_t>(rng.Below(4)) + 1, SignExponent(negative, 0)};
  }
}

Extended RandomOperand(Rng& rng) {
  if (rng.OneIn(40)) return RandomSpecial(rng);
  return Finite(rng.OneIn(2), RandomBiasedExponent(rng), RandomSignificand(rng), rng);
}

enum class Op { Add, Sub, Mul, Div };

// A second operand made from the first, so that results land on ties, cancellations and the
// range's edges far more often than independent draws would.
Extended Partner(Op op, Extended a, Rng& rng) {
  if (a.IsNaN() && !rng.OneIn(3)) {
    // NaN against NaN: equal significands of either sign, the other quietness, one apart.
    Extended b = a;
    switch (rng.Below(3)) {
      case 0:
        b = Negate(a);
        break;
      case 1:
        b.significand ^= std::uint64_t{1} << 62;
        break;
      default:
        b.significand += 1;
        break;
    }
    if ((b.significand << 1) == 0) b.significand |= 1;  // keep it a NaN, not an infinity
    return b;
  }
  if (rng.OneIn(3) || !a.IsFinite()) return RandomOperand(rng);
  const bool negative = rng.OneIn(2);
  const int ea = a.BiasedExponent();
  switch (op) {
    case Op::Add:
    case Op::Sub:
      switch (rng.Below(4)) {
        case 0:
          return rng.OneIn(2) ? a : Negate(a);  // exact doubles and cancellations
        case 1: {                               // one ulp apart
          Extended b = a;
          b.significand += rng.OneIn(2) ? 1 : ~std::uint64_t{0};
          b.significand |= ea == 0 ? 0 : kTop;
          return rng.OneIn(2) ? b : Negate(b);
        }
        case 2: {  // half an ulp, or a sliver near it, below a
          const int shift = 62 + rng.Below(5);
          return Finite(negative, ea - shift, kTop + static_cast<std::uint64_t>(rng.Below(2)), rng);
        }
        default: {
          const int shift = rng.Below(131);
          return Finite(negative, ea - shift, RandomSignificand(rng), rng);
        }
      }
    case Op::Mul: {
      // Aim the product's exponent at the bottom or top of the range, or near a's own.
      const int targets[] = {0, 1, 2, 0x7FFE, 0x7FFF, ea};
      const int target = targets[rng.Below(6)] + rng.Below(3) - 1;
      std::uint64_t significand;
      switch (rng.Below(3)) {
        case 0:
          significand = kTop | (kTop >> rng.Below(8));
          break;
        case 1: {
          // Near 2^127 / a: the product lands a hair from a power of two.
          const std::uint64_t a_significand = a.significand | kTop;
          significand = a_significand == kTop
                            ? kTop
                            : detail::Uint128::FromWords(kTop, 0).DivideBy(a_significand).quotient +
                                  static_cast<std::uint64_t>(rng.Below(3));
          break;
        }
        default:
          significand = RandomSignificand(rng);
      }
      return Finite(negative, target - ea + 16383, significand | kTop, rng);
    }
    case Op::Div: {
      const int targets[] = {0, 1, 2, 0x7FFE, 0x7FFF, 16383};
      const int target = targets[rng.Below(6)] + rng.Below(3) - 1;
      const std::uint64_t significand =
          rng.OneIn(2) ? kTop | (kTop >> rng.Below(8)) : a.significand | kTop;
      return Finite(negative, ea - target + 16383, significand, rng);
    }
  }
  return a;
}

bool IsPowerOfTwoSignificand(Extended x) { return x.significand == kTop; }
bool IsDenormalResult(Extended x) { return x.BiasedExponent() == 0 && x.significand != 0; }

// Counts of the boundary cases a sweep met; each must be reached often enough to matter.
// Every draw calls Count in the same order, so the n-th call of a draw is the n-th counter.
class Coverage {
 public:
  void BeginDraw() { next_ = 0; }
  void Count(const char* what, bool hit) {
    if (next_ == entries_.size()) entries_.push_back({what, 0});
    entries_[next_++].count += hit ? 1 : 0;
  }
  void ExpectReached(int minimum) const {
    for (const Entry& entry : entries_) {
      EXPECT_GE(entry.count, minimum) << "the random draw reached too few cases of: " << entry.what;
      if (std::getenv("PAVIK_SHOW_COVERAGE") != nullptr) {
        std::printf("  %-40s %d\n", entry.what, entry.count);
      }
    }
  }

 private:
  struct Entry {
    const char* what;
    int count;
  };
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

const int kMinimumReach = test::Scaled(100);

std::string Hex(Extended x) {
  std::ostringstream out;
  out << std::hex << x.sign_exponent << ':' << x.significand;
  return out.str();
}

std::string Letters(const FpFlags& flags) {
  std::string letters;
  if (flags.invalid) letters += 'I';
  if (flags.zero_divide) letters += 'Z';
  if (flags.overflow) letters += 'O';
  if (flags.underflow) letters += 'U';
  if (flags.inexact) letters += 'P';
  return letters.empty() ? "-" : letters;
}

// Mismatches are collected, a few shown in full.
class Mismatches {
 public:
  void Add(const std::string& description) {
    if (++count_ <= 12) shown_ += description + "\n";
  }
  void ExpectNone(const char* operation) const {
    EXPECT_EQ(count_, 0) << operation << " differs from the hardware:\n" << shown_;
  }

 private:
  long count_ = 0;
  std::string shown_;
};

constexpr const char* kModeNames[4] = {"Nearest", "Down", "Up", "TowardZero"};
constexpr Rounding kRoundings[4] = {Rounding::Nearest, Rounding::Down, Rounding::Up,
                                    Rounding::TowardZero};

constexpr int kHostModes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

long double ToHardware(Extended x) {
  long double value = 0;
  unsigned char bytes[sizeof value] = {};
  std::memcpy(bytes, &x.significand, 8);
  std::memcpy(bytes + 8, &x.sign_exponent, 2);
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

Extended FromHardware(long double value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  Extended x;
  std::memcpy(&x.significand, bytes, 8);
  std::memcpy(&x.sign_exponent, bytes + 8, 2);
  return x;
}

// Reads the flags the last hardware operation raised and leaves them clear for the next one.
// They start clear (ForEachPair), and a clear is needed only after something was raised:
// that saves the costly clear after most exact operations.
FpFlags RaisedFlags() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  if (raised != 0) std::feclearexcept(FE_ALL_EXCEPT);
  FpFlags flags;
  flags.invalid = (raised & FE_INVALID) != 0;
  flags.zero_divide = (raised & FE_DIVBYZERO) != 0;
  flags.overflow = (raised & FE_OVERFLOW) != 0;
  flags.underflow = (raised & FE_UNDERFLOW) != 0;
  flags.inexact = (raised & FE_INEXACT) != 0;
  return flags;
}

// The x87 instructions themselves, on operands in memory, so that the compiler can neither
// fold them nor move them across the rounding-mode and flag calls (volatile, memory clobber).
// Each loads b then a, leaving a in st(0): st(0) op st(1) is a op b.
#define PAVIK_X87_BINARY(name, instruction)           \
  Extended name(Extended a, Extended b) {             \
    const long double x = ToHardware(a);              \
    const long double y = ToHardware(b);              \
    long double result;                               \
    asm volatile("fldt %2\n\tfldt %1\n\t" instruction \
                 " %%st(1), %%st\n\tfstpt %0\n\t"     \
                 "fstp %%st(0)"                       \
                 : "=m"(result)                       \
                 : "m"(x), "m"(y)                     \
                 : "memory", "st", "st(1)");          \
    return FromHardware(result);                      \
  }
PAVIK_X87_BINARY(HardwareAdd, "fadd")
PAVIK_X87_BINARY(HardwareSub, "fsub")
PAVIK_X87_BINARY(HardwareMul, "fmul")
PAVIK_X87_BINARY(HardwareDiv, "fdiv")
#undef PAVIK_X87_BINARY

Extended HardwareRoundToIntegral(Extended a) {
  const long double x = ToHardware(a);
  long double result;
  asm volatile("fldt %1\n\tfrndint\n\tfstpt %0" : "=m"(result) : "m"(x) : "memory", "st");
  return FromHardware(result);
}

std::uint64_t HardwareToDouble(Extended a) {
  const long double x = ToHardware(a);
  double result;
  asm volatile("fldt %1\n\tfstpl %0" : "=m"(result) : "m"(x) : "memory", "st");
  return std::bit_cast<std::uint64_t>(result);
}

Extended HardwareFromDouble(std::uint64_t bits) {
  const double value = std::bit_cast<double>(bits);
  long double result;
  asm volatile("fldl %1\n\tfstpt %0" : "=m"(result) : "m"(value) : "memory", "st");
  return FromHardware(result);
}

// FCOM: C3, C2, C0 of the status word give the ordering of st(0) = a against b.
Ordering HardwareCompare(Extended a, Extended b) {
  const long double x = ToHardware(a);
  const long double y = ToHardware(b);
  std::uint16_t status;
  asm volatile("fldt %2\n\tfldt %1\n\tfcompp\n\tfnstsw %0"
               : "=m"(status)
               : "m"(x), "m"(y)
               : "memory", "st", "st(1)");
  switch (status & 0x4500) {
    case 0x0000:
      return Ordering::Greater;
    case 0x0100:
      return Ordering::Less;
    case 0x4000:
      return Ordering::Equal;
    default:
      return Ordering::Unordered;
  }
}

// Runs `body(rng, mode)` once per pair of the seeded draw, in blocks that take the four
// rounding directions in turn, so each direction sees a quarter of the million pairs.
constexpr int kBlock = 1000;

template <typename Body>
void ForEachPair(std::uint64_t seed, Body body) {
  const test::RoundingModeGuard restore(FE_TONEAREST);  // puts the caller's mode back
  Rng rng(seed);
  for (int block = 0; block < kPairs / kBlock; ++block) {
    const int mode = block % 4;
    ASSERT_EQ(std::fesetround(kHostModes[mode]), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
    for (int i = 0; i < kBlock; ++i) body(rng, mode);
  }
}

void SweepBinary(Op op, const char* name, Extended (*hardware)(Extended, Extended),
                 Extended (*soft)(Extended, Extended, FpFlags&, Rounding)) {
  Mismatches mismatches;
  Coverage coverage;
  ForEachPair(kSeed + static_cast<std::uint64_t>(op), [&](Rng& rng, int mode) {
    const Extended a = RandomOperand(rng);
    const Extended b = Partner(op, a, rng);
    coverage.BeginDraw();
    const Extended expected = hardware(a, b);
    const FpFlags expected_flags = RaisedFlags();
    FpFlags flags;
    const Extended actual = soft(a, b, flags, kRoundings[mode]);
    if (actual != expected || flags != expected_flags) {
      mismatches.Add(std::string(kModeNames[mode]) + " " + Hex(a) + " " + name + " " + Hex(b) +
                     ": hardware " + Hex(expected) + " " + Letters(expected_flags) + ", got " +
                     Hex(actual) + " " + Letters(flags));
    }
    coverage.Count("denormal results", IsDenormalResult(expected));
    coverage.Count("overflow", expected_flags.overflow);
    coverage.Count("invalid", expected_flags.invalid);
    coverage.Count("exact results", !expected_flags.inexact && expected.IsFinite());
    coverage.Count("NaN results", expected.IsNaN());
    coverage.Count("NaNs of equal significands", a.IsNaN() && b.IsNaN() &&
                                                     a.significand == b.significand &&
                                                     a.sign_exponent != b.sign_exponent);
    // Sums and differences of extended values are exact when tiny, so only products and
    // quotients underflow; and only a quotient's rounding cannot carry into a new binade
    // (its significand would need to be 2^64 - 1/2 or closer).
    if (op == Op::Mul || op == Op::Div) coverage.Count("underflow", expected_flags.underflow);
    if (op != Op::Div) {
      // Rounding up to a power of two from below is a carry into a new binade.
      coverage.Count("carries into a new binade",
                     kRoundings[mode] == Rounding::Up && !expected.Sign() &&
                         IsPowerOfTwoSignificand(expected) && expected_flags.inexact &&
                         !expected_flags.overflow);
    }
    const bool normal = detail::IsNormal(a) && detail::IsNormal(b) && detail::IsNormal(expected);
    if (op == Op::Add || op == Op::Sub) {
      const bool zero = expected.IsZero() && !a.IsZero();
      coverage.Count("exact cancellation to a signed zero", zero);
      // Same effective sign, exponents d apart, the addend's last d bits exactly a half.
      const bool adding = (a.Sign() == b.Sign()) == (op == Op::Add);
      const int d = a.BiasedExponent() - b.BiasedExponent();
      const bool tie = normal && adding && d >= 1 && d <= 63 &&
                       (b.significand << (64 - d)) == kTop &&
                       a.significand + (b.significand >> d) >= a.significand;
      coverage.Count("sums on a tie", tie);
    }
    if (op == Op::Mul) {
      detail::Uint128 product = detail::Uint128::Product(a.significand, b.significand);
      if ((product.High() >> 63) == 0) product <<= 1;
      coverage.Count("products on a tie", normal && product.Low() == kTop);
    }
    if (op == Op::Div) coverage.Count("zero divide", expected_flags.zero_divide);
  });
  mismatches.ExpectNone(name);
  coverage.ExpectReached(kMinimumReach);
}

TEST(ExtendedAgainstHardware, Add) { SweepBinary(Op::Add, "+", HardwareAdd, Add); }
TEST(ExtendedAgainstHardware, Sub) { SweepBinary(Op::Sub, "-", HardwareSub, Sub); }
TEST(ExtendedAgainstHardware, Mul) { SweepBinary(Op::Mul, "*", HardwareMul, Mul); }
TEST(ExtendedAgainstHardware, Div) { SweepBinary(Op::Div, "/", HardwareDiv, Div); }

// Values from 2^-2 to 2^64 with their fraction bits in every shape, ties at the units place
// included, and now and then anything else.
Extended RoundingOperand(Rng& rng) {
  if (rng.OneIn(8)) return RandomOperand(rng);
  const int biased = 16383 - 2 + rng.Below(67);
  std::uint64_t significand = RandomSignificand(rng);
  const int units = 63 - (biased - 16383);  // the bit of the units place
  if (rng.OneIn(3) && units >= 1 && units <= 63) {
    const std::uint64_t below = (std::uint64_t{1} << units) - 1;
    significand = (significand & ~below) | (std::uint64_t{1} << (units - 1));
  }
  return Finite(rng.OneIn(2), biased, significand | kTop, rng);
}

TEST(ExtendedAgainstHardware, RoundToIntegral) {
  Mismatches mismatches;
  Coverage coverage;
  ForEachPair(kSeed + 10, [&](Rng& rng, int mode) {
    const Extended a = RoundingOperand(rng);
    coverage.BeginDraw();
    const Extended expected = HardwareRoundToIntegral(a);
    const FpFlags expected_flags = RaisedFlags();
    FpFlags flags;
    const Extended actual = RoundToIntegral(a, kRoundings[mode], flags);
    if (actual != expected || flags != expected_flags) {
      mismatches.Add(std::string(kModeNames[mode]) + " round " + Hex(a) + ": hardware " +
                     Hex(expected) + " " + Letters(expected_flags) + ", got " + Hex(actual) + " " +
                     Letters(flags));
    }
    const int exponent = a.BiasedExponent() - 16383;
    const bool tie = detail::IsNormal(a) && exponent >= -1 && exponent <= 62 &&
                     (a.significand << (exponent + 1)) == kTop;
    coverage.Count("halves", tie);
    coverage.Count("rounded to a signed zero", expected.IsZero() && !a.IsZero());
    coverage.Count("carries into a new binade", IsPowerOfTwoSignificand(expected) &&
                                                    expected.BiasedExponent() > a.BiasedExponent());
    coverage.Count("already whole", !expected_flags.inexact && expected.IsFinite());
  });
  mismatches.ExpectNone("RoundToIntegral");
  coverage.ExpectReached(kMinimumReach);
}

// Values at the double format's edges: its denormals and the underflow to zero below them,
// the top binade and beyond, and ties at the 53-bit place.
Extended DoubleEdgeOperand(Rng& rng) {
  if (rng.OneIn(6)) return RandomOperand(rng);
  int biased;
  switch (rng.Below(4)) {
    case 0:
      biased = 15309 - 4 + rng.Below(9);
      break;  // around 2^-1074
    case 1:
      biased = 15361 - 2 + rng.Below(4);
      break;  // around 2^-1022
    case 2:
      biased = 15309 + rng.Below(53);
      break;  // the double denormals
    default:
      biased = 17406 - 1 + rng.Below(3);
      break;  // the top binade and 2^1024
  }
  std::uint64_t significand = RandomSignificand(rng);
  if (biased < 15361 && rng.OneIn(2)) {
    // A tie at the place where this denormal rounds.
    const int place = 11 + (15361 - biased);
    if (place < 64) {
      const std::uint64_t below = (std::uint64_t{1} << place) - 1;
      significand = (significand & ~below) | (std::uint64_t{1} << (place - 1)) | kTop;
    }
  }
  return Finite(rng.OneIn(2), biased, significand, rng);
}

TEST(ExtendedAgainstHardware, ToDouble) {
  Mismatches mismatches;
  Coverage coverage;
  ForEachPair(kSeed + 11, [&](Rng& rng, int mode) {
    const Extended a = DoubleEdgeOperand(rng);
    coverage.BeginDraw();
    const std::uint64_t expected = HardwareToDouble(a);
    const FpFlags expected_flags = RaisedFlags();
    FpFlags flags;
    const double actual_value = ToDouble(a, kRoundings[mode], flags);
    const auto actual = std::bit_cast<std::uint64_t>(actual_value);
    if (actual != expected || flags != expected_flags) {
      std::ostringstream out;
      out << kModeNames[mode] << " store " << Hex(a) << ": hardware " << std::hex << expected << " "
          << Letters(expected_flags) << ", got " << actual << " " << Letters(flags);
      mismatches.Add(out.str());
    }
    const std::uint64_t magnitude = expected & ~kTop;
    coverage.Count("double denormals", magnitude != 0 && magnitude < (std::uint64_t{1} << 52));
    coverage.Count("underflow to zero", magnitude == 0 && expected_flags.underflow);
    coverage.Count("ties at the 53-bit place",
                   detail::IsNormal(a) && (a.significand & 0x7FF) == 0x400);
    coverage.Count("overflow", expected_flags.overflow);
    coverage.Count("top binade truncated toward zero",
                   kRoundings[mode] == Rounding::TowardZero && a.BiasedExponent() == 17406);
    coverage.Count("NaNs stored", (magnitude >> 52) == 0x7FF && (magnitude << 12) != 0);
  });
  mismatches.ExpectNone("ToDouble");
  coverage.ExpectReached(kMinimumReach);
}

TEST(ExtendedAgainstHardware, FromDouble) {
  Mismatches mismatches;
  Coverage coverage;
  // The load is exact, so the direction cannot matter; it runs under all four anyway.
  ForEachPair(kSeed + 12, [&](Rng& rng, int) {
    const int fields[] = {0, 0, 1, 2046, 2047, 2047, 1023, rng.Below(2048)};
    const std::uint64_t field = static_cast<std::uint64_t>(fields[rng.Below(8)]);
    std::uint64_t fraction = rng.Next() >> 12;
    if (rng.OneIn(4)) fraction >>= rng.Below(52);
    const std::uint64_t bits = (rng.Next() & kTop) | (field << 52) | fraction;
    coverage.BeginDraw();
    const Extended expected = HardwareFromDouble(bits);
    const FpFlags expected_flags = RaisedFlags();
    const double value = std::bit_cast<double>(bits);
    FpFlags flags;
    const Extended actual = ExtendedFromDouble(value, flags);
    if (actual != expected || flags != expected_flags) {
      std::ostringstream out;
      out << "load " << std::hex << bits << ": hardware " << Hex(expected) << " "
          << Letters(expected_flags) << ", got " << Hex(actual) << " " << Letters(flags);
      mismatches.Add(out.str());
    }
    coverage.Count("double denormals", field == 0 && fraction != 0);
    coverage.Count("signalling NaNs", expected_flags.invalid);
    coverage.Count("quiet NaNs", field == 2047 && (fraction >> 51) != 0);
  });
  mismatches.ExpectNone("ExtendedFromDouble");
  coverage.ExpectReached(kMinimumReach);
}

TEST(ExtendedAgainstHardware, Compare) {
  Mismatches mismatches;
  Coverage coverage;
  ForEachPair(kSeed + 13, [&](Rng& rng, int) {
    const Extended a = RandomOperand(rng);
    Extended b;
    switch (rng.Below(5)) {
      case 0:
        b = a;
        break;
      case 1:
        b = Negate(a);
        break;
      case 2:
        b = a;
        b.significand += rng.OneIn(2) ? 1 : ~std::uint64_t{0};
        break;
      case 3:
        b = RandomSpecial(rng);
        break;
      default:
        b = RandomOperand(rng);
        break;
    }
    coverage.BeginDraw();
    const Ordering expected = HardwareCompare(a, b);
    const FpFlags expected_flags = RaisedFlags();
    FpFlags flags;
    const Ordering actual = Compare(a, b, flags);
    if (actual != expected || flags != expected_flags) {
      mismatches.Add("compare " + Hex(a) + " with " + Hex(b) + ": hardware " +
                     std::to_string(static_cast<int>(expected)) + " " + Letters(expected_flags) +
                     ", got " + std::to_string(static_cast<int>(actual)) + " " + Letters(flags));
    }
    coverage.Count("unordered", expected == Ordering::Unordered);
    coverage.Count("equal with different encodings", expected == Ordering::Equal && a != b);
    coverage.Count("less", expected == Ordering::Less);
    coverage.Count("greater", expected == Ordering::Greater);
  });
  mismatches.ExpectNone("Compare");
  coverage.ExpectReached(kMinimumReach);
}

#else

TEST(ExtendedAgainstHardware, NeedsAnX87) {
  GTEST_SKIP() << "the hardware reference is the x87's 80-bit format, and this processor has "
                  "no x87";
}

#endif

}  // namespace
}  // namespace pavik
